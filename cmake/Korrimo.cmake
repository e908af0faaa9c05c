# How targets are declared. Every folder with a CMakeLists.txt makes one call of a public function below, and owns
# all files under it except the sub-folders that have a CMakeLists.txt of their own:
#
#   resources/   embedded, in the folder or any sub-folder of it; libs/data/fdi/resources/Tables.sql is
#                ":/fdi/Tables.sql", libs/maps/map/mappics/resources/store/1.png ":/map/mappics/store/1.png"
#   test/        the program <name>_test; its tests carry the folder's name as their CTest label
#   testing/     the library <name>_testing: fixtures that the tests of other libraries may use too, with the
#                files of its resources/ (":/<name>/testing/...")
#   the rest     the target itself

include(GoogleTest)

# A test's time-out only ends a hang. The longest tests start the program dozens of times (40 s on a quiet machine)
# and run beside every other test, so the bound leaves room for a machine many times busier than its cores.
set(KORRIMO_TEST_TIMEOUT_SECONDS 600)

add_library(korrimo_includes INTERFACE)
# A library is included by its folder's name within its layer ("glo/Path.h"), a part of the program by its
# folder's name within src/; the programs beside src/, hoplin/ and quellix/, are reached from the root.
foreach(layer foundation formats toolkit data maps devices)
    target_include_directories(korrimo_includes INTERFACE ${PROJECT_SOURCE_DIR}/libs/${layer})
endforeach()
target_include_directories(korrimo_includes INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})

foreach(header Standard Widgets)
    add_library(korrimo_pch_${header} OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch/Empty.cpp)
    target_precompile_headers(korrimo_pch_${header} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pch/${header}.h)
endforeach()
target_link_libraries(korrimo_pch_Widgets PRIVATE Qt6::Widgets)

add_custom_target(benchmarks)

# The warnings that Qt's generated code does not pass: it names its tables after namespaces joined by "__".
set(_korrimo_generated_code -Wno-reserved-identifier -Wno-reserved-macro-identifier)

# Adds every folder below the given roots that has a CMakeLists.txt.
function(korrimo_add_folders)
    foreach(root ${ARGN})
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${root}/CMakeLists.txt)
        list(APPEND folders ${lists})
    endforeach()
    list(TRANSFORM folders REPLACE "/CMakeLists.txt$" "")
    set(KORRIMO_FOLDERS ${folders})
    foreach(folder ${folders})
        add_subdirectory(${folder})
    endforeach()
endfunction()

# korrimo_library(<name> [WIDGETS] [DEPENDS <library>...] [SYSTEM <target>...]
#                 [TEST_DEPENDS <library or target>...])
#
#   WIDGETS       uses Qt Widgets; its tests get an off-screen QApplication
#   DEPENDS       our libraries whose headers it includes
#   SYSTEM        libraries of cmake/Dependencies.cmake that its own sources use
#   TEST_DEPENDS  what only test/ and testing/ need; naming Qt6::Widgets here also gives them a QApplication
function(korrimo_library name)
    cmake_parse_arguments(arg "WIDGETS" "" "DEPENDS;SYSTEM;TEST_DEPENDS" ${ARGN})
    _korrimo_collect_files()
    add_library(${name} STATIC ${sources} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pch/Empty.cpp)
    _korrimo_set_up(${name} ${arg_WIDGETS})
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_SYSTEM})
    _korrimo_embed_resources(${name})
    _korrimo_add_tests(${name} ${arg_WIDGETS} ${name} ${arg_SYSTEM} ${arg_TEST_DEPENDS})
endfunction()

# korrimo_program(<name> [DEPENDS <library>...] [SYSTEM <target>...]): a program with windows.
function(korrimo_program name)
    cmake_parse_arguments(arg "" "" "DEPENDS;SYSTEM" ${ARGN})
    _korrimo_collect_files()
    add_executable(${name} ${sources})
    _korrimo_set_up(${name} TRUE)
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS} ${arg_SYSTEM})
    _korrimo_embed_resources(${name})
endfunction()

# korrimo_plugin(<name>): a shared library of C exports that another program loads, linking none of our libraries.
# `Exports.cpp` is the library itself; the rest of its sources form <name>_core, which its tests link too. Only the
# functions of `Exports.cpp` are visible.
function(korrimo_plugin name)
    _korrimo_collect_files()
    list(FILTER sources EXCLUDE REGEX "/Exports\\.cpp$")
    add_library(${name}_core STATIC ${sources})
    _korrimo_set_up(${name}_core FALSE)
    add_library(${name} SHARED ${CMAKE_CURRENT_SOURCE_DIR}/Exports.cpp)
    _korrimo_set_up(${name} FALSE)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
    target_link_libraries(${name} PRIVATE ${name}_core)
    target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
    _korrimo_add_tests(${name} FALSE ${name}_core)
    if(TARGET ${name}_test)
        add_dependencies(${name}_test ${name})
        target_compile_definitions(${name}_test PRIVATE KORRIMO_PLUGIN_PATH="$<TARGET_FILE:${name}>")
        target_link_libraries(${name}_test PRIVATE ${CMAKE_DL_LIBS})
    endif()
endfunction()

# korrimo_tool(<name> [DEPENDS <library>...] [SYSTEM <target>...]): a command-line program without windows.
function(korrimo_tool name)
    cmake_parse_arguments(arg "" "" "DEPENDS;SYSTEM" ${ARGN})
    _korrimo_collect_files()
    add_executable(${name} ${sources})
    _korrimo_set_up(${name} FALSE)
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS} ${arg_SYSTEM})
    _korrimo_embed_resources(${name})
endfunction()

# korrimo_tests(<name> [WIDGETS] [DEPENDS <library>...] [SYSTEM <target>...]): a folder of whole-program tests.
function(korrimo_tests name)
    cmake_parse_arguments(arg "WIDGETS" "" "DEPENDS;SYSTEM" ${ARGN})
    _korrimo_collect_files()
    set(testSources ${sources})
    _korrimo_add_tests(${name} ${arg_WIDGETS} ${arg_DEPENDS} ${arg_SYSTEM})
endfunction()

option(KORRIMO_BENCHMARKS_IN_ALL "Build the benchmarks with everything, not only as the target benchmarks" ON)

# korrimo_benchmark(<name> [WIDGETS] [DEPENDS <library>...] [SYSTEM <target>...]): the program bench_<name>.
function(korrimo_benchmark name)
    cmake_parse_arguments(arg "WIDGETS" "" "DEPENDS;SYSTEM" ${ARGN})
    _korrimo_collect_files()
    if(KORRIMO_BENCHMARKS_IN_ALL)
        add_executable(bench_${name} ${sources})
    else()
        add_executable(bench_${name} EXCLUDE_FROM_ALL ${sources})
    endif()
    _korrimo_set_up(bench_${name} ${arg_WIDGETS})
    _korrimo_link_application(bench_${name} ${arg_WIDGETS})
    target_link_libraries(bench_${name} PRIVATE harness ${arg_DEPENDS} ${arg_SYSTEM})
    set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/benchmarks)
    add_dependencies(benchmarks bench_${name})
endfunction()

option(KORRIMO_FUZZ "Also build each fuzz target as a libFuzzer program, fuzz_<name>" OFF)

# korrimo_fuzzer(<name> DEPENDS <library>... [SYSTEM <target>...]): a folder whose source defines
# LLVMFuzzerTestOneInput over one kind of outside data, with its seeds in corpus/, the inputs that once failed in
# regressions/ and, when it helps, the words of its format in `dictionary`. Every build runs both folders through it
# as the test fuzz.<name>; with KORRIMO_FUZZ it is also the libFuzzer program fuzz_<name>, which scripts/fuzz runs.
function(korrimo_fuzzer name)
    cmake_parse_arguments(arg "" "" "DEPENDS;SYSTEM" ${ARGN})
    _korrimo_collect_files()
    set(replay fuzz_${name}_replay)
    add_executable(${replay} ${sources})
    _korrimo_set_up(${replay} FALSE)
    target_link_libraries(${replay} PRIVATE support_fuzz_replay support ${arg_DEPENDS} ${arg_SYSTEM})
    add_test(NAME fuzz.${name}
             COMMAND ${replay} ${CMAKE_CURRENT_SOURCE_DIR}/corpus ${CMAKE_CURRENT_SOURCE_DIR}/regressions)
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${KORRIMO_TEST_TIMEOUT_SECONDS})

    if(KORRIMO_FUZZ)
        add_executable(fuzz_${name} ${sources})
        _korrimo_set_up(fuzz_${name} FALSE)
        target_link_libraries(fuzz_${name} PRIVATE support_fuzz_start support ${arg_DEPENDS} ${arg_SYSTEM})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)
    endif()
endfunction()

# Sets `sources`, `testSources` and `testingSources` to what the current folder owns.
function(_korrimo_collect_files)
    file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(folder ${here})
        set(path ${PROJECT_SOURCE_DIR}/${folder})
        file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${path}/*.cpp ${path}/*.h)
        foreach(other ${KORRIMO_FOLDERS})
            if(other MATCHES "^${folder}/")
                list(FILTER files EXCLUDE REGEX "^${other}/")
            endif()
        endforeach()
        foreach(file ${files})
            if(file MATCHES "/test/")
                list(APPEND tests ${PROJECT_SOURCE_DIR}/${file})
            elseif(file MATCHES "/testing/")
                list(APPEND testing ${PROJECT_SOURCE_DIR}/${file})
            else()
                list(APPEND own ${PROJECT_SOURCE_DIR}/${file})
            endif()
        endforeach()
    endforeach()
    set(sources "${own}" PARENT_SCOPE)
    set(testSources "${tests}" PARENT_SCOPE)
    set(testingSources "${testing}" PARENT_SCOPE)
endfunction()

function(_korrimo_set_up target widgets)
    target_link_libraries(${target} PUBLIC korrimo_includes)
    if(widgets)
        target_link_libraries(${target} PUBLIC Qt6::Widgets)
        target_precompile_headers(${target} REUSE_FROM korrimo_pch_Widgets)
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp PROPERTIES
                                    COMPILE_OPTIONS "${_korrimo_generated_code}")
    else()
        target_precompile_headers(${target} REUSE_FROM korrimo_pch_Standard)
    endif()
endfunction()

# Embeds in the target the resources/ folders of the current folder (or of the given one) and of its sub-folders,
# but not those of its tests, of its testing helpers or of another target's folder, each under the path of the
# folder that holds it, without libs/<layer>/, src/ or tests/.
function(_korrimo_embed_resources target)
    set(top ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARGN)
        set(top ${ARGN})
    endif()
    file(RELATIVE_PATH above ${PROJECT_SOURCE_DIR} ${top})
    file(GLOB_RECURSE places LIST_DIRECTORIES true RELATIVE ${top} ${top}/*)
    list(FILTER places INCLUDE REGEX "(^|/)resources$")
    list(FILTER places EXCLUDE REGEX "(^|/)(resources|test|testing)/")
    set(folders)
    foreach(place ${places})
        cmake_path(GET place PARENT_PATH holder)
        cmake_path(APPEND top ${holder} OUTPUT_VARIABLE folder)
        cmake_path(NORMAL_PATH folder)
        string(REGEX REPLACE "/$" "" folder ${folder})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
        foreach(other ${KORRIMO_FOLDERS})
            if("${other}/" MATCHES "^${above}/." AND "${relative}/" MATCHES "^${other}/")
                set(folder)
            endif()
        endforeach()
        list(APPEND folders ${folder})
    endforeach()
    foreach(folder ${folders})
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/resources/*)
        if(files)
            file(RELATIVE_PATH prefix ${PROJECT_SOURCE_DIR} ${folder})
            string(REGEX REPLACE "^(libs/[^/]+|src|tests)/" "" prefix ${prefix})
            string(MAKE_C_IDENTIFIER ${prefix}_files collection)
            target_link_libraries(${target} PRIVATE Qt6::Core)
            qt_add_resources(${target} ${collection} PREFIX /${prefix} BASE ${folder}/resources FILES ${files})
        endif()
    endforeach()
endfunction()

function(_korrimo_link_application target widgets)
    if(widgets)
        target_link_libraries(${target} PRIVATE support_widgets_application)
    else()
        target_link_libraries(${target} PRIVATE support_core_application)
    endif()
endfunction()

# Makes <name>_testing and <name>_test from the caller's `testingSources` and `testSources`.
function(_korrimo_add_tests name widgets)
    set(libraries support GTest::gmock ${ARGN})
    if(widgets OR Qt6::Widgets IN_LIST libraries)
        set(widgets TRUE)
        list(APPEND libraries Qt6::Test)
    endif()

    if(testingSources)
        add_library(${name}_testing STATIC ${testingSources} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pch/Empty.cpp)
        _korrimo_set_up(${name}_testing ${widgets})
        _korrimo_embed_resources(${name}_testing ${CMAKE_CURRENT_SOURCE_DIR}/testing)
        target_link_libraries(${name}_testing PUBLIC ${libraries})
        set(libraries ${name}_testing)
    endif()

    if(testSources)
        add_executable(${name}_test ${testSources})
        _korrimo_set_up(${name}_test ${widgets})
        _korrimo_link_application(${name}_test ${widgets})
        target_link_libraries(${name}_test PRIVATE support_test_main ${libraries})
        cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME label)
        # These tests open pseudo-terminals as serial ports and take the machine's port locks, so CTest runs them
        # one at a time rather than let them find each other's ports held.
        set(serialPortTests spo ios ioa ftx_link zdx_gps zdx_pc)
        set(lock)
        if(name IN_LIST serialPortTests)
            set(lock RESOURCE_LOCK serial-ports)
        endif()
        gtest_discover_tests(${name}_test
            TEST_PREFIX ${name}. NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS ${label} TIMEOUT ${KORRIMO_TEST_TIMEOUT_SECONDS} ${lock})
    endif()
endfunction()
