# Options for everything that is compiled, the libraries included.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Debian's python3-* packages belong to Debian's interpreter, which need not be the first on the path.
set(BRIX_PYTHON /usr/bin/python3 -W error::UserWarning)

find_program(CCACHE ccache)
if(CCACHE)
  # Relative paths let checkouts in different places share their results.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Sanitizers make optimisation slow, so the test build optimises only the code that touches every pixel.
if(BRIX_HOST STREQUAL "tests")
  set(BRIX_OPTIMISE -O0)
  set(BRIX_OPTIMISE_FAST -O1)
elseif(BRIX_HOST STREQUAL "fuzz")
  set(BRIX_OPTIMISE -O1)
  set(BRIX_OPTIMISE_FAST -O1)
else()
  set(BRIX_OPTIMISE -Os)
  set(BRIX_OPTIMISE_FAST -O2)
endif()

add_compile_options(${BRIX_OPTIMISE} -pipe -fno-strict-aliasing -fno-math-errno)

if(BRIX_HOST)
  add_compile_options(-g1 -gz -fno-omit-frame-pointer -fno-pie)
  add_link_options(-fuse-ld=lld -no-pie -Wl,--compress-debug-sections=zlib)
  if(NOT BRIX_HOST STREQUAL "bench")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=address,undefined)
  endif()
  if(BRIX_HOST STREQUAL "fuzz")
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
else()
  # With Microsoft's bit-field rules the packed attribute would not give the layouts that it gives on the host.
  add_compile_options(-mno-red-zone -mno-ms-bitfields -mno-stack-arg-probe -fno-stack-protector -fno-ident
                      -fno-asynchronous-unwind-tables -fno-unwind-tables
                      $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)
  # The C library is platform/libc, not a DLL.
  add_compile_definitions(BRIX_FIRMWARE _CRTIMP= __USE_MINGW_SETJMP_NON_SEH __USE_MINGW_ANSI_STDIO=0)
endif()

# Options for our own code.
add_library(brix_options INTERFACE)
target_include_directories(brix_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
# Firmware interfaces fix the parameters of callbacks, and designated initialisers leave fields out on purpose.
target_compile_options(brix_options INTERFACE -fno-rtti -Wall -Wextra -Werror -Wno-unused-parameter
                       -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports these inside the standard containers when it optimises.
  target_compile_options(brix_options INTERFACE -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread
                         -Wno-array-bounds -Wno-maybe-uninitialized)
endif()
