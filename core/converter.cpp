#include "core/converter.h"

// Placeholder until the converter lands: refuses without touching anything.
namespace guishudi {

ConvertResult ConvertDatabase(const std::string&, DataFile&, const NoticeSink&,
                              const ConvertOptions&) {
  return ConvertResult::kFailed;
}

}  // namespace guishudi
