# The Debian package of a cafe PC, made by CPack from a built tree:
#   cpack -G DEB --config <build>/CPackConfig.cmake      (or: cmake --build <build> --target package)
# Programs go to /usr/lib/qvcyber, whence qvcyber-preparar copies them into
# each prepared account's QVTerminales folder (the client finds its data
# beside itself); the package's scripts and its rights are in paquete/.
if(QV_SOLO_NUCLEO)
  return()
endif()

# Installing serves packaging only, and the package is made from a tree
# whose programs are already built: building all of it (tests, benchmarks)
# first would only cost time.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(_qv_lib lib/qvcyber)
install(TARGETS qvterminales qvinstalar qveditor qvexplorador dozazazezu qvguardian RUNTIME DESTINATION ${_qv_lib})
install(TARGETS qvconsola RUNTIME DESTINATION bin)
if(TARGET qvnavegador)
  install(TARGETS qvnavegador LIBRARY DESTINATION ${_qv_lib})
endif()
install(TARGETS qvjet LIBRARY DESTINATION ${_qv_lib})
install(PROGRAMS paquete/qvterminales-sesion DESTINATION ${_qv_lib})
install(PROGRAMS paquete/qvcyber-preparar DESTINATION sbin)
install(FILES paquete/qvterminales.service DESTINATION lib/systemd/user)
install(FILES paquete/qvguardian.service DESTINATION lib/systemd/system)
install(FILES paquete/50-qvcyber.rules DESTINATION share/polkit-1/rules.d)
install(FILES README.md paquete/doc/copyright DESTINATION share/doc/qvcyber)
# Debian keeps the change log and the manual pages compressed, without a
# time stamp in the gzip header, so that two builds give the same package.
# Compressed in the build tree and installed from there: only file(INSTALL)
# writes under the packaging's staging root (DESTDIR).
install(CODE "
  set(_g \"${CMAKE_CURRENT_BINARY_DIR}/doc-paquete\")
  file(MAKE_DIRECTORY \"\${_g}\")
  foreach(_par \"changelog;doc/qvcyber\" \"qvconsola.1;man/man1\" \"qvcyber-preparar.8;man/man8\")
    list(GET _par 0 _f)
    list(GET _par 1 _d)
    execute_process(COMMAND gzip -9n -c \"${CMAKE_SOURCE_DIR}/paquete/doc/\${_f}\"
      OUTPUT_FILE \"\${_g}/\${_f}.gz\" RESULT_VARIABLE _r)
    if(NOT _r EQUAL 0)
      message(FATAL_ERROR \"gzip \${_f}\")
    endif()
    file(INSTALL \"\${_g}/\${_f}.gz\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/\${_d}\"
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()")
# The default skin as qvinstalar writes it into every program folder, for the
# skin editor and for a cafe that wants it back.
install(CODE "
  set(_d \"\${CMAKE_CURRENT_BINARY_DIR}/skin-paquete\")
  file(REMOVE_RECURSE \"\${_d}\")
  execute_process(COMMAND \"$<TARGET_FILE:qvinstalar>\" --destino \"\${_d}\" OUTPUT_QUIET RESULT_VARIABLE _r)
  if(NOT _r EQUAL 0)
    message(FATAL_ERROR \"qvinstalar could not write the default skin\")
  endif()
  file(INSTALL \"\${_d}/Skins/SkinDefault.res\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/qvcyber/Skins\")
  file(REMOVE_RECURSE \"\${_d}\")")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qvcyber)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_VENDOR "Quelvo Cyber")
set(CPACK_PACKAGE_CONTACT "Quelvo Cyber <soporte@quelvocyber.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quelvo Cyber: cliente de terminal para cibercafés")
# Control file lines stay under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Bloquea el PC del cliente del cibercafé tras una pantalla de bloqueo,
abre y cronometra sus sesiones y escucha al servidor del local.
Un guardián (qvguardian, root) mantiene vivo el cliente y decide qué
programas se ejecutan en la cuenta del cibercafé.
Tras instalar: qvcyber-preparar USUARIO --password CLAVE.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES TRUE)
# setcap and getcap; groupadd and usermod; busctl for the clock. setpriv
# comes with util-linux, which is essential and so never named.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin, passwd, systemd, polkitd")
# xdg-screensaver starts the desktop's own screen saver (screen saver kind
# 1); openbox runs the autostart entry, and so the client, only with
# python3-xdg (qvcyber-preparar warns when it is missing); Qt's own dialogs
# (file choosers, buttons) speak Spanish with qt6-translations-l10n; the
# lock gives the GNOME-family desktops' settings back exactly with dconf's
# tool (gsettings cannot tell a value the user set from the default).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dbus-user-session, xdg-utils, python3-xdg, qt6-translations-l10n, dconf-cli")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "network-manager")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/paquete/postinst ${CMAKE_SOURCE_DIR}/paquete/prerm ${CMAKE_SOURCE_DIR}/paquete/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

# The package made from this tree and its scripts run on a scratch root.
if(QV_PRUEBAS)
  qv_prueba_guion(paquete ${CMAKE_SOURCE_DIR}/tests/paquete/prueba_paquete.sh LABELS paquete)
endif()
