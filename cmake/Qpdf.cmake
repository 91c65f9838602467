# libqpdf, which writes the 256-bit AES encryption the engine cannot: built
# from Debian's qpdf source by scripts/build-qpdf.sh for this architecture
# and cached outside the checkout, like the engine. It is needed to link, so
# it is made when the build is configured: the first time for an
# architecture that takes minutes, a cached one seconds. Linked statically.
execute_process(
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/build-qpdf.sh --host ${ORV_TRIPLE}
  OUTPUT_VARIABLE ORV_QPDF_PREFIX
  RESULT_VARIABLE orv_qpdf_result
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT orv_qpdf_result EQUAL 0 OR NOT EXISTS "${ORV_QPDF_PREFIX}/lib/libqpdf.a")
  message(FATAL_ERROR "scripts/build-qpdf.sh --host ${ORV_TRIPLE} failed (see its output above)")
endif()
message(STATUS "libqpdf: ${ORV_QPDF_PREFIX}")
# A changed script (a new version, say) is a new cache key: configure again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/scripts/build-qpdf.sh)

add_library(orv_qpdf INTERFACE)
target_include_directories(orv_qpdf SYSTEM INTERFACE ${ORV_QPDF_PREFIX}/include)
# zlib from libz-mingw-w64-dev; advapi32 for the system's random numbers.
target_link_libraries(orv_qpdf INTERFACE
  ${ORV_QPDF_PREFIX}/lib/libqpdf.a ${ORV_QPDF_PREFIX}/lib/libjpeg.a z advapi32)
