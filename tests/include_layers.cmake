# The include layers hold: each library compiles a header of its own layer and fails, naming
# the header, on one from a layer above it or beside it. Compiled with the library's own
# include root, so the probe sees exactly what the library's sources see.
set(LAYER_PROBES
  # library       allowed header                          refused header
  "console_model    console/model/screen.h                  console/term/terminfo/terminal_caps.h"
  "console_terminfo console/term/terminfo/terminal_caps.h   console/term/input/key_decoder.h"
  "console_input    console/term/input/key_decoder.h        console/term/output/renderer.h"
  "console_output   console/term/output/renderer.h          console/term/input/key_decoder.h"
  "console_term     console/term/host/terminal_host.h       shell/profile.h"
  "shell_core       shell/profile_check.h                   console/term/terminfo/terminal_caps.h"
  "shell_host       shell/host/system_clock.h               console/term/host/terminal_host.h"
  "param_demo       console/term/host/terminal_host.h       shell/profile.h")
foreach(probe ${LAYER_PROBES})
  string(REGEX REPLACE " +" ";" probe "${probe}")
  list(GET probe 0 library)
  list(GET probe 1 allowed)
  list(GET probe 2 refused)
  foreach(kind allowed refused)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/include_layers/${library}_${kind}.cpp)
    file(WRITE ${source} "#include \"${${kind}}\"\n")
    add_test(NAME include_layer_${library}_${kind}
             COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                     "-I$<JOIN:$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>,;-I>" ${source}
             COMMAND_EXPAND_LISTS)
  endforeach()
  set_tests_properties(include_layer_${library}_refused PROPERTIES
                       PASS_REGULAR_EXPRESSION "${refused}: No such file")
endforeach()

# A path that climbs out of its folder ("../term/x.h") would reach past the include root.
add_test(NAME include_layer_no_climbing
         COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/no_climbing_includes.cmake)
