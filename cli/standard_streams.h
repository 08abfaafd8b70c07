// Descriptors 0 to 2 made sure to be open before the program opens anything,
// so that no file it opens becomes its standard input or output by chance.
#pragma once

namespace guishudi::cli {

// Puts /dev/null on each of descriptors 0 to 2 that is closed, opened the
// wrong way round (standard input for writing, the outputs for reading):
// the descriptor is taken, and using it still fails as using a closed one
// would, so that the command says it could not read or write.
void OccupyClosedStandardDescriptors();

}  // namespace guishudi::cli
