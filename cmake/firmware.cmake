# The firmware build: a PE image for the driver and for each folder of the board, and the volume that holds them.

set(SUBSYSTEM_APPLICATION 10)
set(SUBSYSTEM_BOOT_DRIVER 11)

file(GLOB libc_sources CONFIGURE_DEPENDS platform/libc/*.cpp)
list(FILTER libc_sources EXCLUDE REGEX "/start\\.cpp$")
add_library(libc STATIC ${libc_sources})
target_link_libraries(libc PRIVATE brix_options)
# Or the compiler would turn the loops of memcpy and its kin into calls of themselves.
target_compile_options(libc PRIVATE -O2 -fno-exceptions -fno-builtin -fno-tree-loop-distribute-patterns)

# The runtime comes last on the command line. MinGW's own archive supplies the mathematics; the two call each other.
set(CMAKE_CXX_STANDARD_LIBRARIES "-Wl,--start-group liblibc.a libplatform_archive.a -lmingwex -lgcc -Wl,--end-group")

# Archives, so that a small image takes only what it uses.
add_library(platform_archive STATIC $<TARGET_OBJECTS:platform>)
file(GLOB board_shared CONFIGURE_DEPENDS board/*.cpp)
add_library(board_shared STATIC ${PROJECT_BINARY_DIR}/empty.cpp ${board_shared})
target_link_libraries(board_shared PRIVATE brix_options libraries)
target_compile_options(board_shared PRIVATE -fno-exceptions)
add_dependencies(board_shared generated_headers)

# brix_image(<name> <subsystem> <targets>...) links <name>.efi.
function(brix_image name subsystem)
  add_executable(${name} platform/libc/start.cpp)
  set_target_properties(${name} PROPERTIES SUFFIX .efi)
  target_compile_options(${name} PRIVATE -fno-exceptions)
  target_link_libraries(${name} PRIVATE brix_options ${ARGN} libraries platform_archive libc)
  target_link_options(${name} PRIVATE -nostdlib -s
    LINKER:--subsystem,${subsystem},--entry,StartImage,--dynamicbase,--image-base,0,--no-insert-timestamp
    LINKER:--disable-auto-import,--gc-sections,-Map,${name}.map)
endfunction()

# LoadImage publishes a resource of this type as the image's HII package list.
file(CONFIGURE OUTPUT ${BRIX_GENERATED}/strings.rc CONTENT "1 HII \"strings.hii\"\n")
add_custom_command(OUTPUT ${BRIX_GENERATED}/strings.obj DEPENDS ${BRIX_GENERATED}/strings.hii
                   COMMAND x86_64-w64-mingw32-windres --preprocessor=cat strings.rc strings.obj
                   WORKING_DIRECTORY ${BRIX_GENERATED})
add_custom_target(string_resource DEPENDS ${BRIX_GENERATED}/strings.obj)
brix_image(BrixSetup ${SUBSYSTEM_BOOT_DRIVER} ${BRIX_DRIVER_FOLDERS})
target_sources(BrixSetup PRIVATE ${BRIX_GENERATED}/strings.obj)
add_dependencies(BrixSetup string_resource)

add_custom_target(board)
brix_subfolders(board_folders board *.cpp)
foreach(folder IN LISTS board_folders)
  # board/boot_manager is entered at board::BootManagerEntry.
  string(REPLACE "_" ";" words ${folder})
  set(entry "")
  foreach(word IN LISTS words)
    string(SUBSTRING ${word} 0 1 initial)
    string(SUBSTRING ${word} 1 -1 rest)
    string(TOUPPER ${initial} initial)
    string(APPEND entry ${initial}${rest})
  endforeach()
  set(subsystem ${SUBSYSTEM_BOOT_DRIVER})
  if(folder STREQUAL "launcher")
    set(subsystem ${SUBSYSTEM_APPLICATION})
  endif()
  brix_folder(board/${folder})
  brix_image(${folder}_image ${subsystem} board_${folder} board_shared)
  set_target_properties(${folder}_image PROPERTIES OUTPUT_NAME ${folder})
  target_compile_definitions(${folder}_image PRIVATE BRIX_BOARD_ENTRY=${entry}Entry)
  add_dependencies(board ${folder}_image)
endforeach()

brix_volume(${PROJECT_BINARY_DIR}/brix.fv)

# The update image of this build, signed with the key of BRIX_UPDATE_KEY. Its volume may also be nested in another,
# stored, in standard compression or LZMA-compressed, as other boards deliver theirs; the reference board starts all
# but the LZMA one.
set(BRIX_CAPSULE_LAYOUT plain CACHE STRING "How BRIX.CAP holds the volume: plain, stored, standard or lzma")
# The build fails when the firmware's built-in key would not verify the image it makes.
brix_generate(capsule OUTPUT ${PROJECT_BINARY_DIR}/BRIX.CAP DEPENDS ${PROJECT_BINARY_DIR}/brix.fv ${BRIX_GENERATED}/update_key.h
              ARGUMENTS build ${PROJECT_BINARY_DIR}/brix.fv ${PROJECT_BINARY_DIR}/BRIX.CAP --key ${BRIX_UPDATE_KEY}
                        --nest ${BRIX_CAPSULE_LAYOUT} --embedded ${BRIX_GENERATED}/update_key.h)
add_custom_target(capsule ALL DEPENDS ${PROJECT_BINARY_DIR}/BRIX.CAP)

# Programs that end-to-end tests put on a disk or into a volume: tests/e2e/images/NAME.cpp becomes tests/NAME.efi.
add_custom_target(test_images)
file(GLOB test_images CONFIGURE_DEPENDS tests/e2e/images/*.cpp)
foreach(source IN LISTS test_images)
  cmake_path(GET source STEM name)
  set(subsystem ${SUBSYSTEM_APPLICATION})
  if(name MATCHES "_driver$")
    set(subsystem ${SUBSYSTEM_BOOT_DRIVER})
  endif()
  brix_image(${name} ${subsystem})
  target_sources(${name} PRIVATE ${source} ${BRIX_GENERATED}/strings.obj)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY tests EXCLUDE_FROM_ALL ON)
  add_dependencies(${name} generated_headers string_resource)
  add_dependencies(test_images ${name})
endforeach()
target_sources(flash_probe_driver PRIVATE update/files/usb_volumes.cpp update/image/image_walker.cpp
                                          update/image/flash_driver_launch.cpp)

# The board's flash driver as an image of another version and of another board carries it.
foreach(variant IN ITEMS "next;BRIX_VERSION=\"2203\"" "other;BRIX_BOARD_MODEL=\"ZENTH Q920X-K\"")
  list(GET variant 0 name)
  list(GET variant 1 definition)
  brix_image(flash_driver_${name} ${SUBSYSTEM_BOOT_DRIVER} board_shared)
  target_sources(flash_driver_${name} PRIVATE board/flash_driver/flash_driver.cpp)
  target_compile_definitions(flash_driver_${name} PRIVATE BRIX_BOARD_ENTRY=FlashDriverEntry ${definition})
  set_target_properties(flash_driver_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY tests EXCLUDE_FROM_ALL ON)
  add_dependencies(flash_driver_${name} generated_headers)
  add_dependencies(test_images flash_driver_${name})
endforeach()

target_link_libraries(gui_stage_driver PRIVATE gfx gui_runtime)
# The network clients alone, without the pages that use them. A download checks an image's signature before it
# copies the image to a stick.
target_sources(network_probe_driver PRIVATE update/net/cable.cpp update/net/dns_client.cpp update/net/dns_message.cpp
               update/net/download.cpp update/net/http_client.cpp update/net/http_message.cpp
               update/net/ipv4_address.cpp update/net/net_support.cpp update/net/ppp_link.cpp update/net/pppoe_client.cpp
               update/net/pppoe_discovery.cpp update/net/pppoe_frame.cpp update/net/update_index.cpp
               update/net/zip_entry.cpp update/image/flash_driver_launch.cpp update/image/image_walker.cpp)
