# Turns resources/ into the headers and files of generated/.

set(BRIX_GENERATED ${PROJECT_BINARY_DIR}/generated)

# brix_generate(<module of tools/> OUTPUT <files>... DEPENDS <files>... ARGUMENTS <arguments>...)
# The tools leave an unchanged output alone, so what depends on it is not rebuilt.
function(brix_generate tool)
  cmake_parse_arguments(PARSE_ARGV 1 tool "" "" "OUTPUT;DEPENDS;ARGUMENTS")
  file(GLOB modules tools/${tool}.py tools/${tool}/*.py)
  add_custom_command(OUTPUT ${tool_OUTPUT} COMMAND ${BRIX_PYTHON} -m tools.${tool} ${tool_ARGUMENTS}
                     DEPENDS ${tool_DEPENDS} ${modules} tools/output.py tools/strings.py
                     WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
endfunction()

file(GLOB string_tables CONFIGURE_DEPENDS resources/strings/*.toml)
brix_generate(strings OUTPUT ${BRIX_GENERATED}/strings.h ${BRIX_GENERATED}/strings.hii DEPENDS ${string_tables}
              ARGUMENTS ${BRIX_GENERATED} ${string_tables})

file(GLOB_RECURSE pictures CONFIGURE_DEPENDS resources/pictures/*.svg)
brix_generate(pictures OUTPUT ${BRIX_GENERATED}/pictures.h ${BRIX_GENERATED}/pictures.bin DEPENDS ${pictures}
              ARGUMENTS ${BRIX_GENERATED} ${pictures})

# Pictures that are files of the firmware volume, each with an entry in its manifest.
file(GLOB picture_files CONFIGURE_DEPENDS resources/picture_files/*.svg)
file(MAKE_DIRECTORY ${BRIX_GENERATED}/picture_files)
foreach(svg IN LISTS picture_files)
  cmake_path(GET svg STEM name)
  set(png ${BRIX_GENERATED}/picture_files/${name}.png)
  add_custom_command(OUTPUT ${png} COMMAND rsvg-convert --output ${png} ${svg} DEPENDS ${svg} VERBATIM)
endforeach()

# The power-on logo, which the setup driver reads from the volume.
brix_generate(logo OUTPUT ${BRIX_GENERATED}/logo.bmp DEPENDS resources/logo/logo.svg
              ARGUMENTS resources/logo/logo.svg ${BRIX_GENERATED}/logo.bmp)
# Its small form, at the top of the text screen: three rows of text high.
brix_generate(logo OUTPUT ${BRIX_GENERATED}/text-logo.bmp DEPENDS resources/logo/text-logo.svg
              ARGUMENTS resources/logo/text-logo.svg ${BRIX_GENERATED}/text-logo.bmp)

file(GLOB forms CONFIGURE_DEPENDS resources/forms/*.forms resources/forms/*.toml)
brix_generate(forms OUTPUT ${BRIX_GENERATED}/board_forms.h ${BRIX_GENERATED}/board_forms.hii ${BRIX_GENERATED}/setup_data.bin
              DEPENDS ${forms} ARGUMENTS resources/forms/board.forms resources/forms/translations.toml ${BRIX_GENERATED})

set(fonts /usr/share/fonts/truetype)
brix_generate(fonts OUTPUT ${BRIX_GENERATED}/builtin_font.h
              ARGUMENTS ${fonts}/dejavu/DejaVuSans.ttf ${BRIX_GENERATED}/builtin_font.h --array kBuiltinFont)

# Only the quotes and dashes of alphabetic text come from another font, the built-in one, so the text font has to hold
# every character of every language.
brix_generate(fonts OUTPUT ${BRIX_GENERATED}/text.ttf DEPENDS ${string_tables} ${forms}
              ARGUMENTS ${fonts}/wqy/wqy-microhei.ttc ${BRIX_GENERATED}/text.ttf --texts ${string_tables} ${forms})
brix_generate(fonts OUTPUT ${BRIX_GENERATED}/bold.ttf
              ARGUMENTS ${fonts}/dejavu/DejaVuSans-Bold.ttf ${BRIX_GENERATED}/bold.ttf)
brix_generate(fonts OUTPUT ${BRIX_GENERATED}/mono.ttf
              ARGUMENTS ${fonts}/dejavu/DejaVuSansMono.ttf ${BRIX_GENERATED}/mono.ttf)

# The key that update images are signed with: "development", "none", or the path of a private key in PEM.
# Host builds take a key pair of no worth that they make themselves, so that tests can sign.
if(BRIX_HOST)
  set(test_key ${BRIX_GENERATED}/test_signing_key)
  brix_generate(capsule OUTPUT ${test_key}.h ${test_key}.pem ARGUMENTS test-key ${test_key}.h ${test_key}.pem)
  set(BRIX_UPDATE_KEY ${test_key}.pem)
  set(key_file ${test_key}.pem)
else()
  set(BRIX_UPDATE_KEY development CACHE STRING "The key that signs update images")
  set(key_file "")
endif()
brix_generate(capsule OUTPUT ${BRIX_GENERATED}/update_key.h DEPENDS ${key_file}
              ARGUMENTS key ${BRIX_UPDATE_KEY} ${BRIX_GENERATED}/update_key.h)

# An image of another version or board: -DBRIX_VERSION=2203, -DBRIX_BUILD_DATE=01/02/2027, -DBRIX_BOARD_MODEL=...
foreach(setting BRIX_VERSION BRIX_BUILD_DATE BRIX_BOARD_MODEL)
  if(DEFINED ${setting})
    add_compile_definitions(${setting}="${${setting}}")
  endif()
endforeach()

# The reference board's fallback DNS server is the update server's guest on its network link.
set(BRIX_FALLBACK_DNS 10,0,2,2 CACHE STRING "The fallback DNS server of the online update, as four numbers")
add_compile_definitions("BRIX_FALLBACK_DNS=${BRIX_FALLBACK_DNS}")

add_custom_target(generated_headers DEPENDS ${BRIX_GENERATED}/update_key.h ${BRIX_GENERATED}/strings.h ${BRIX_GENERATED}/pictures.h
                  ${BRIX_GENERATED}/builtin_font.h ${BRIX_GENERATED}/board_forms.h)

# brix_volume(<output> [--without-images]) adds the target `volume`, which depends on every file of the manifest.
function(brix_volume output)
  set(manifest ${PROJECT_SOURCE_DIR}/board/volume.toml)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  file(READ ${manifest} text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "= \"[^\"]+\\.[a-z]+\"" inputs "${text}")
  list(TRANSFORM inputs REPLACE "= \"(.+)\"" "\\1")
  if("--without-images" IN_LIST ARGN)
    list(FILTER inputs EXCLUDE REGEX "\\.efi$")
  endif()
  list(TRANSFORM inputs PREPEND ${PROJECT_BINARY_DIR}/)
  list(TRANSFORM inputs REPLACE "^.*/resources/" "${PROJECT_SOURCE_DIR}/resources/")
  brix_generate(volume OUTPUT ${output} DEPENDS ${manifest} ${inputs}
                ARGUMENTS ${manifest} ${output} --build ${PROJECT_BINARY_DIR} ${ARGN})
  add_custom_target(volume ALL DEPENDS ${output})
endfunction()
