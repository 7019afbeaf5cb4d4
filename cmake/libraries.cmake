# The libraries that are compiled from Debian's source packages, cut down alike for the firmware and the host.

if(DEFINED ENV{XDG_CACHE_HOME})
  set(cache $ENV{XDG_CACHE_HOME})
else()
  set(cache $ENV{HOME}/.cache)
endif()
set(BRIX_SOURCES ${cache}/brix-setup/sources CACHE PATH "Where Debian's source packages are unpacked")
execute_process(COMMAND ${BRIX_PYTHON} -m tools.fetch_sources ${BRIX_SOURCES} freetype libpng1.6 zlib xz-utils mbedtls
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} COMMAND_ERROR_IS_FATAL ANY)

set(config ${PROJECT_BINARY_DIR}/libraries)
add_library(libraries INTERFACE)

# library(<name> <source folder> SOURCES <stems>... INCLUDE <public folders>... [DEFINE <public macros>...])
function(library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 library "" "" "SOURCES;INCLUDE;DEFINE")
  list(TRANSFORM library_SOURCES REPLACE "(.+)" "${BRIX_SOURCES}/${folder}/\\1.c")
  add_library(${name} STATIC ${library_SOURCES})
  target_include_directories(${name} SYSTEM PUBLIC ${config} ${library_INCLUDE})
  target_compile_definitions(${name} PUBLIC ${library_DEFINE} PRIVATE NDEBUG)
  target_compile_options(${name} PRIVATE ${BRIX_OPTIMISE_FAST} -w $<$<BOOL:${BRIX_HOST}>:-fno-sanitize=undefined>)
  target_link_libraries(libraries INTERFACE ${name})
endfunction()

# Writes a copy of a library's own configuration header without the options that match one of the patterns.
function(configure_without input output)
  list(JOIN ARGN "|" options)
  file(READ ${BRIX_SOURCES}/${input} text)
  string(REGEX REPLACE "\n#define [A-Z0-9_]*(${options})[^\n]*" "" text "${text}")
  file(CONFIGURE OUTPUT ${config}/${output} CONTENT "${text}" @ONLY)
endfunction()

# FreeType: TrueType faces from memory, the automatic hinter, the anti-aliasing rasteriser and the stroker.
configure_without(freetype/include/freetype/config/ftoption.h freetype/config/ftoption.h
  ENVIRONMENT_PROPERTIES SUBPIXEL_RENDERING USE_LZW USE_ZLIB POSTSCRIPT_NAMES ADOBE_GLYPH_LIST MAC_FONTS
  GUESSING_EMBEDDED_RFORK INCREMENTAL OPTION_SVG EMBEDDED_BITMAPS COLOR_LAYERS GX_VAR_SUPPORT OPTION_BDF OPTION_INDIC)
file(CONFIGURE OUTPUT ${config}/freetype/config/ftmodule.h CONTENT [[
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
]])
library(freetype freetype/src INCLUDE ${BRIX_SOURCES}/freetype/include
  SOURCES base/ftbase base/ftbbox base/ftbitmap base/ftdebug base/ftglyph base/ftinit base/ftstroke base/ftsynth
          base/ftsystem autofit/autofit sfnt/sfnt smooth/smooth truetype/truetype)
target_compile_definitions(freetype PRIVATE FT2_BUILD_LIBRARY FT_CONFIG_OPTION_DISABLE_STREAM_SUPPORT)

# libpng: reading only, without the chunks that do not change pixels.
configure_without(libpng1.6/scripts/pnglibconf.h.prebuilt pnglibconf.h
  WRITE STDIO CONSOLE_IO PROGRESSIVE tIME TIME_RFC1123 READ_TEXT tEXt zTXt iTXt iCCP sCAL pCAL sPLT
  eXIf hIST SAVE_INT_32 COMPRESSED_TEXT)
library(png libpng1.6 INCLUDE ${BRIX_SOURCES}/libpng1.6
  SOURCES png pngerror pngget pngmem pngread pngrio pngrtran pngrutil pngset pngtrans)
target_compile_definitions(png PRIVATE PNG_ABORT=abort)

# zlib: inflate and the checksums.
library(zlib zlib INCLUDE ${BRIX_SOURCES}/zlib SOURCES adler32 crc32 inffast inflate inftrees uncompr zutil)
target_link_libraries(png PUBLIC zlib)

# liblzma: lzma_alone_decoder, and lzma_raw_decoder for LZMA1 with or without the x86 filter.
set(lzma ${BRIX_SOURCES}/xz-utils/src/liblzma)
library(lzma xz-utils/src/liblzma INCLUDE ${lzma}/api DEFINE LZMA_API_STATIC
  SOURCES common/alone_decoder common/common common/filter_common common/filter_decoder lz/lz_decoder
          lzma/lzma_decoder simple/simple_coder simple/simple_decoder simple/x86)
target_include_directories(lzma PRIVATE ${lzma}/../common ${lzma}/common ${lzma}/check ${lzma}/lz ${lzma}/lzma
                           ${lzma}/rangecoder ${lzma}/simple ${lzma}/delta)
target_compile_definitions(lzma PRIVATE HAVE_STDBOOL_H HAVE_STDINT_H HAVE_INTTYPES_H HAVE_DECODERS HAVE_DECODER_LZMA1
                           HAVE_DECODER_X86 SIZEOF_SIZE_T=8)

# Mbed TLS: MD5, SHA-1, SHA-256, HMAC, PBKDF2 and the verification of RSA signatures.
file(CONFIGURE OUTPUT ${config}/mbedtls/config.h CONTENT [[
#pragma once
#include <limits.h>
#ifdef BUILDING_PKCS5
#define MBEDTLS_PKCS5_C
#else
#define MBEDTLS_ASN1_PARSE_C
#endif
#define MBEDTLS_BIGNUM_C
#define MBEDTLS_MD_C
#define MBEDTLS_MD5_C
#define MBEDTLS_OID_C
#define MBEDTLS_PK_C
#define MBEDTLS_PK_PARSE_C
#define MBEDTLS_PKCS1_V15
#define MBEDTLS_PKCS1_V21
#define MBEDTLS_PLATFORM_C
#define MBEDTLS_PLATFORM_SNPRINTF_MACRO(...) (-1)
#define MBEDTLS_RSA_C
#define MBEDTLS_SHA1_C
#define MBEDTLS_SHA256_C
]])
library(mbedtls mbedtls/library INCLUDE ${BRIX_SOURCES}/mbedtls/include
  SOURCES asn1parse bignum constant_time md md5 oid pk pk_wrap pkcs5 pkparse platform_util rsa rsa_internal sha1 sha256)
# PKCS #5 and ASN.1 together would add password-based encryption, and with it every cipher.
set_source_files_properties(${BRIX_SOURCES}/mbedtls/library/pkcs5.c PROPERTIES COMPILE_DEFINITIONS BUILDING_PKCS5)

# uthash is only headers. They are copied so that the cross compiler need not see the rest of /usr/include.
file(COPY /usr/include/uthash.h /usr/include/utlist.h DESTINATION ${config})
