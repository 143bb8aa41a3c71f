# One INTERFACE target carries the compile options shared by every target.
add_library(qvopciones INTERFACE)
target_compile_options(qvopciones INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
  -Woverloaded-virtual -Wpedantic)
if(QV_WERROR)
  target_compile_options(qvopciones INTERFACE -Werror)
endif()
target_compile_definitions(qvopciones INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
# The hardening Debian builds its own packages with (dpkg-buildflags with
# hardening=+all; PIE is the compiler's default there): the package's
# programs run as root (the guardian) or guard a PC. Fortified calls need
# the optimiser, so a Debug build goes without them rather than warn; the
# compiler's own default (Ubuntu's is 3) is replaced, not redefined.
target_compile_options(qvopciones INTERFACE -fstack-protector-strong -Wformat -Werror=format-security
  "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
target_link_options(qvopciones INTERFACE LINKER:-z,relro LINKER:-z,now)
if(QV_SANITIZE)
  string(REPLACE ";" "," _san "${QV_SANITIZE}")
  # Every finding stops the program: UBSan would otherwise print and go on,
  # and a test that still passes hides it.
  target_compile_options(qvopciones INTERFACE -fsanitize=${_san} -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  target_link_options(qvopciones INTERFACE -fsanitize=${_san} -fno-sanitize-recover=all)
  if("address" IN_LIST QV_SANITIZE)
    target_sources(qvopciones INTERFACE
      "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/opciones_asan.cpp>")
  endif()
  if("undefined" IN_LIST QV_SANITIZE)
    # Every program, not the libraries: the hook must be defined once per process.
    target_sources(qvopciones INTERFACE
      "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/informe_ubsan.cpp>")
  endif()
endif()

# Options of the sanitizer runtimes for the tests; the programs that the
# end-to-end tests start inherit them. Leaks are checked at every exit: the
# libraries' own leaks are few and named in lsan.supp, so a new report is ours.
# The runtime's record of dynamic TLS blocks is not kept: with this glibc it
# holds a bogus block now and then, and the leak check's scan of it crashed
# the checker at the exit of a test that had passed.
set(QV_ASAN_OPTIONS "detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0")
set(QV_LSAN_OPTIONS "suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
set(QV_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1")

# qv_prueba(NAME src... [GUI] [LIBS ...] [ENV ...])
# One test program per area; runs offscreen, with its own registry folder.
function(qv_prueba nombre)
  cmake_parse_arguments(P "GUI" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  set(fuentes ${P_SOURCES} ${P_UNPARSED_ARGUMENTS})
  add_executable(${nombre} ${fuentes})
  set_property(GLOBAL APPEND PROPERTY QV_PRUEBAS_OBJETIVOS ${nombre})
  target_link_libraries(${nombre} PRIVATE qvprueba Qt6::Test ${P_LIBS})
  if(P_GUI)
    target_link_libraries(${nombre} PRIVATE qvgui)
  else()
    target_link_libraries(${nombre} PRIVATE qvcore)
  endif()
  set(entorno "QT_QPA_PLATFORM=offscreen;QV_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QV_FUENTES=${CMAKE_SOURCE_DIR}")
  if(QV_SANITIZE)
    # The wrapper collects the reports of the test and of every program it
    # starts, whose standard error the test may never read.
    add_test(NAME ${nombre} COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/informes_sanitizadores.sh
      $<TARGET_FILE:${nombre}>)
    list(APPEND entorno "ASAN_OPTIONS=${QV_ASAN_OPTIONS}" "LSAN_OPTIONS=${QV_LSAN_OPTIONS}"
      "UBSAN_OPTIONS=${QV_UBSAN_OPTIONS}")
  else()
    add_test(NAME ${nombre} COMMAND ${nombre})
  endif()
  set_tests_properties(${nombre} PROPERTIES ENVIRONMENT "${entorno};${P_ENV}" TIMEOUT 600)
  if(P_LABELS)
    set_tests_properties(${nombre} PROPERTIES LABELS "${P_LABELS}")
  endif()
endfunction()

# qv_prueba_guion(NAME SCRIPT [LABELS ...]): a test written as a bash script,
# given the build folder; under the sanitizers the reports of every program
# it starts are collected as for the test programs. Status 77 is a skip.
function(qv_prueba_guion nombre guion)
  cmake_parse_arguments(P "" "" "LABELS;ARGS" ${ARGN})
  if(QV_SANITIZE)
    add_test(NAME ${nombre} COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/informes_sanitizadores.sh
      bash ${guion} ${CMAKE_BINARY_DIR} ${P_ARGS})
    set_tests_properties(${nombre} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=${QV_ASAN_OPTIONS};LSAN_OPTIONS=${QV_LSAN_OPTIONS};UBSAN_OPTIONS=${QV_UBSAN_OPTIONS}")
  else()
    add_test(NAME ${nombre} COMMAND bash ${guion} ${CMAKE_BINARY_DIR} ${P_ARGS})
  endif()
  set_tests_properties(${nombre} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS "${P_LABELS}")
endfunction()
