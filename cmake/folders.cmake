# brix_folder(<path> [FAST] [EXCLUDE <subfolder>])
#
# Makes one target of the sources under a folder; gui/runtime becomes gui_runtime. They are object libraries because
# upcalls make the folders depend on each other at link time. FAST optimises for speed rather than size.
function(brix_folder path)
  cmake_parse_arguments(PARSE_ARGV 1 folder "FAST" "EXCLUDE" "")
  string(REPLACE "/" "_" target ${path})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${path}/*.cpp)
  if(folder_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${path}/${folder_EXCLUDE}/")
  endif()
  brix_objects(${target} ${sources})
  target_compile_options(${target} PRIVATE -fno-exceptions $<$<BOOL:${folder_FAST}>:${BRIX_OPTIMISE_FAST}>)
endfunction()

# An object library of our own code. The list of sources may be empty.
function(brix_objects target)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
  add_library(${target} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp ${ARGN})
  target_link_libraries(${target} PUBLIC brix_options libraries)
  add_dependencies(${target} generated_headers)
endfunction()

# The names of the folders directly under `path` that hold a file matching `pattern` at any depth.
function(brix_subfolders result path pattern)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${path} ${path}/${pattern})
  list(FILTER files INCLUDE REGEX "/")
  list(TRANSFORM files REPLACE "/.*" "")
  list(REMOVE_DUPLICATES files)
  set(${result} ${files} PARENT_SCOPE)
endfunction()
