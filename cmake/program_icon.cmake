# A program's icon resource: the picture is compiled into the program as a
# byte array and registered with the platform before main runs, so that
# LoadIconW(instance, MAKEINTRESOURCEW(id)) finds it and the desktop shows
# it for the program's window.
#
#   velt_program_icon(<target> <id> <picture file>)
#
# Run as a script (cmake -DPICTURE=... -DID=... -DOUTPUT=... -P this file),
# it writes that source file.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${PICTURE}" bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  # Sixteen bytes a line keeps the file readable in a diff.
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  get_filename_component(name "${PICTURE}" NAME)
  file(WRITE "${OUTPUT}.new" "// Written by cmake/program_icon.cmake from ${name}; do not edit.
#include <velt/platform.h>

#include <cstdint>

namespace {

const std::uint8_t kIcon[] = {
    ${bytes}
};

[[maybe_unused]] const bool registered = AddIconResource(${ID}, kIcon, sizeof kIcon);

} // namespace
")
  file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.new")
  return()
endif()

set(VELT_PROGRAM_ICON_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(velt_program_icon target id picture)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_icon_${id}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DPICTURE=${picture} -DID=${id} -DOUTPUT=${output} -P ${VELT_PROGRAM_ICON_SCRIPT}
    DEPENDS ${picture} ${VELT_PROGRAM_ICON_SCRIPT}
    COMMENT "Compiling icon ${id} into ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
