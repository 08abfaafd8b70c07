// A layout header that reaches up into the query room: what the room-order
// check must refuse (tests/CMakeLists.txt, room_order).
#pragma once

#include "core/format/address_format.h"
#include "core/query/query.h"
