# Start-up steps one by one. The test binary doubles as the second process of the
# single-instance cases ("--hold-instance", "--crash-holding"); lrelease makes real
# translation files for the language-folder walk.
nimbrel_qt_test(test_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_startup.cpp LIBS NimbrelMain VogGUISim vblSim)
target_compile_definitions(test_startup PRIVATE NIMBREL_LRELEASE="${NIMBREL_LRELEASE}")

# The whole start-up of the built program, in a copy of it inside a temporary program folder. The
# program's main window embeds the web engine, which needs the X server (the program inherits it).
# The demo's start runs against devplatform, whose pages a scripted user walks through.
nimbrel_qt_test(test_startup_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_startup_run.cpp
                LIBS platform NimbrelDevPlatform WEBENGINE)
target_compile_definitions(test_startup_run PRIVATE NIMBREL_BINARY="$<TARGET_FILE:Nimbrel>"
                                                    NIMBREL_SKIN_DIR="${PROJECT_SOURCE_DIR}/main/Brisvane/Skin"
                                                    NIMBREL_DEVPLATFORM_PAGES="${PROJECT_SOURCE_DIR}/devplatform/pages"
                                                    NIMBREL_SHIPPED_DIR="${PROJECT_SOURCE_DIR}/main/Brisvane")
add_dependencies(test_startup_run Nimbrel)

# Repeated starts of the built program without a session bus, each ended from outside by SIGTERM,
# on an X server of their own (where the accessibility bridge runs).
nimbrel_qt_test(test_startup_loop SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_startup_loop.cpp OWN_SCREEN)
target_compile_definitions(test_startup_loop PRIVATE NIMBREL_BINARY="$<TARGET_FILE:Nimbrel>"
                                                     NIMBREL_SKIN_DIR="${PROJECT_SOURCE_DIR}/main/Brisvane/Skin")
add_dependencies(test_startup_loop Nimbrel)
set_tests_properties(test_startup_loop PROPERTIES LABELS startup TIMEOUT 1500)
