# Fails when a file of this tree includes a header of a room it may not
# reach (docs/architecture.md, "The rooms"): the rooms' order is kept by the
# test command, not by convention. Run as
#   cmake -DGUISHUDI_SOURCE_DIR=<tree> -P check_include_order.cmake
# and prints every include that points the wrong way.
#
# A room is a directory; a file belongs to the longest room its path starts
# with. Each room names what it may include besides itself. The core's five
# rooms are in order: each may include only those before it.
cmake_minimum_required(VERSION 3.25)

set(core_rooms core/machine core/format core/file core/query core/convert)
set(rooms codec ${core_rooms} i18n ui/logic ui/win32 ui cli tools lib)

set(may_include_codec "")
set(reached codec)
foreach(room IN LISTS core_rooms)
  set(may_include_${room} ${reached})
  list(APPEND reached ${room})
endforeach()
# The programs' own messages: on the core's file layer for where the
# program lies, and reached by the front ends that speak to a terminal.
set(may_include_i18n codec ${core_rooms})
set(may_include_ui/logic codec ${core_rooms} i18n)
set(may_include_ui codec ${core_rooms} ui/logic i18n)
set(may_include_ui/win32 codec ${core_rooms} ui/logic i18n)
# cli/batch/ is part of the command line's library, and both ways is fine.
set(may_include_cli codec ${core_rooms} i18n)
set(may_include_tools codec ${core_rooms})
set(may_include_lib codec ${core_rooms})

# The room of a path of the tree, or "" for none of them.
function(room_of path out)
  set(found "")
  set(found_length 0)
  foreach(room IN LISTS rooms)
    string(LENGTH "${room}/" length)
    string(SUBSTRING "${path}" 0 ${length} start)
    if(start STREQUAL "${room}/" AND length GREATER found_length)
      set(found ${room})
      set(found_length ${length})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(NOT GUISHUDI_SOURCE_DIR)
  message(FATAL_ERROR "GUISHUDI_SOURCE_DIR is not set")
endif()

set(wrong "")
foreach(room IN LISTS rooms)
  file(GLOB_RECURSE files RELATIVE "${GUISHUDI_SOURCE_DIR}"
       "${GUISHUDI_SOURCE_DIR}/${room}/*.h" "${GUISHUDI_SOURCE_DIR}/${room}/*.cpp")
  foreach(file IN LISTS files)
    room_of("${file}" own)
    if(NOT own STREQUAL room)
      continue()  # met again under its own, longer room
    endif()
    file(STRINGS "${GUISHUDI_SOURCE_DIR}/${file}" includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      room_of("${header}" target)
      # A header of no room (the system's, Qt's, a generated one) is not
      # for this check to judge.
      if(target STREQUAL "" OR target STREQUAL own)
        continue()
      endif()
      if(NOT target IN_LIST may_include_${own})
        list(APPEND wrong "${file}: ${own}/ may not include ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(wrong)
  list(JOIN wrong "\n  " listed)
  message(FATAL_ERROR "includes that point the wrong way:\n  ${listed}")
endif()
message(STATUS "every include points the way of the rooms")
