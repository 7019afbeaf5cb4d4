# Turns resources/ into the headers and files of generated/.

set(BRIX_GENERATED ${PROJECT_BINARY_DIR}/generated)
file(GLOB BRIX_TOOL_SOURCES CONFIGURE_DEPENDS tools/*.py)

# brix_generate(<module of tools/> OUTPUT <files>... DEPENDS <files>... ARGUMENTS <arguments>...)
# The tools leave an unchanged output alone, so what depends on it is not rebuilt.
function(brix_generate tool)
  cmake_parse_arguments(PARSE_ARGV 1 tool "" "" "OUTPUT;DEPENDS;ARGUMENTS")
  add_custom_command(OUTPUT ${tool_OUTPUT} COMMAND ${BRIX_PYTHON} -m tools.${tool} ${tool_ARGUMENTS}
                     DEPENDS ${tool_DEPENDS} ${BRIX_TOOL_SOURCES} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
endfunction()

file(GLOB string_tables CONFIGURE_DEPENDS resources/strings/*.toml)
brix_generate(strings OUTPUT ${BRIX_GENERATED}/strings.h ${BRIX_GENERATED}/strings.hii DEPENDS ${string_tables}
              ARGUMENTS ${BRIX_GENERATED} ${string_tables})

file(GLOB_RECURSE pictures CONFIGURE_DEPENDS resources/pictures/*.svg)
brix_generate(pictures OUTPUT ${BRIX_GENERATED}/pictures.h ${BRIX_GENERATED}/pictures.bin DEPENDS ${pictures}
              ARGUMENTS ${BRIX_GENERATED} ${pictures})

add_custom_target(generated_headers DEPENDS ${BRIX_GENERATED}/strings.h ${BRIX_GENERATED}/pictures.h)
