# Each library sees only the source folders of its own layer and the layers below it:
#   console/model  <-  console/term/terminfo  <-  input, output  <-  host  <-  shell  <-  main
# (shell/host, the shell's services on the machine, is a library of its own over shell_core;
# it shares shell's include root, so only the link keeps shell_core from using it)
# (input and output never include each other; demo uses the console only)
# A target's include root is a folder in the build tree holding links to just those source
# folders, so an include that crosses a layer the wrong way fails to compile ("No such file"),
# naming the file and line that made it.
function(include_layer target scope)
  set(root ${CMAKE_BINARY_DIR}/include_layers/${target})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    # Made anew at every configure, so a moved checkout leaves no link to the old one.
    if(IS_SYMLINK ${root}/${folder})
      file(REMOVE ${root}/${folder})
    endif()
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
