# The Windows stage of the cross build: its test programs run under Wine in one throwaway prefix, on an Xvfb
# display of its own, both made by the fixture windows_stage (scripts/stage) and removed after the last
# test that needs them.
set(KORBO_STAGE_FOLDER ${PROJECT_BINARY_DIR}/stage)
set(KORBO_STAGE ${PROJECT_SOURCE_DIR}/scripts/stage)
find_program(KORBO_WINE NAMES wine REQUIRED)

# A 32-bit build's programs run under 32-bit Wine, emulated in an i386 root that the first start on a
# machine makes (minutes) and later ones reuse (scripts/i386).
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(korbo_stage_kind --i386)
endif()
add_test(NAME windows_stage_start COMMAND ${KORBO_STAGE} start ${KORBO_STAGE_FOLDER} ${korbo_stage_kind})
set_tests_properties(windows_stage_start PROPERTIES FIXTURES_SETUP windows_stage LABELS windows TIMEOUT 1800)
add_test(NAME windows_stage_stop COMMAND ${KORBO_STAGE} stop ${KORBO_STAGE_FOLDER})
set_tests_properties(windows_stage_stop PROPERTIES FIXTURES_CLEANUP windows_stage LABELS windows)

# Runs the test program `target`, as the test of the same name, under Wine on the stage.
function(korbo_add_stage_test target)
    set_target_properties(${target} PROPERTIES
        CROSSCOMPILING_EMULATOR "${KORBO_STAGE};run;${KORBO_STAGE_FOLDER};${KORBO_WINE}")
    add_test(NAME ${target} COMMAND ${target} ${ARGN})
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED windows_stage LABELS windows TIMEOUT 600)
endfunction()
