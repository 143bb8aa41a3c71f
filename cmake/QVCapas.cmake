# qv_capa(NAME [PUBLIC libs...] [PRIVATE libs...]): one static library of
# the core, with the shared options, the source root on the include path and
# the fuzzing instrumentation when it is asked for.
function(qv_capa nombre)
  cmake_parse_arguments(C "" "" "PUBLIC;PRIVATE" ${ARGN})
  add_library(${nombre} STATIC)
  target_include_directories(${nombre} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${nombre} PUBLIC qvopciones ${C_PUBLIC})
  if(C_PRIVATE)
    target_link_libraries(${nombre} PRIVATE ${C_PRIVATE})
  endif()
  if(QV_FUZZ)
    target_compile_options(${nombre} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
