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
  qv_cabeceras_precompiladas(${nombre})
endfunction()

# The Qt headers nearly every file of a library reads, parsed once per
# library instead of once per file.
function(qv_cabeceras_precompiladas objetivo)
  if(NOT QV_PCH)
    return()
  endif()
  target_precompile_headers(${objetivo} PRIVATE
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QObject> <QString> <QStringList> <QTimer> <functional> <memory> ${ARGN})
endfunction()

# Stops the configuration when a library of the core reaches QtWidgets
# through its link closure: the core must build and run on a machine
# without it, which the tests of the full build then prove (they link the
# core alone).
function(qv_comprobar_nucleo objetivo)
  set(pendientes ${objetivo})
  set(vistos "")
  while(pendientes)
    list(POP_FRONT pendientes t)
    if(t IN_LIST vistos OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND vistos ${t})
    get_target_property(alias ${t} ALIASED_TARGET)
    if(alias)
      set(t ${alias})
    endif()
    if(t STREQUAL "Qt6::Widgets" OR t STREQUAL "qvgui")
      message(FATAL_ERROR "${objetivo} reaches ${t}: the core may not use widgets")
    endif()
    get_target_property(tipo ${t} TYPE)
    set(enlaces "")
    if(NOT tipo STREQUAL "INTERFACE_LIBRARY")
      get_target_property(propios ${t} LINK_LIBRARIES)
      if(propios)
        list(APPEND enlaces ${propios})
      endif()
    endif()
    get_target_property(interfaz ${t} INTERFACE_LINK_LIBRARIES)
    if(interfaz)
      list(APPEND enlaces ${interfaz})
    endif()
    foreach(e IN LISTS enlaces)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" e "${e}")
      if(NOT e MATCHES "^\\$<")
        list(APPEND pendientes ${e})
      endif()
    endforeach()
  endwhile()
endfunction()
