# Run at install time by bundle.cmake: copies the Qt plugins and every library that the program and the
# plugins need, except those in system-libraries.txt, gives each a RUNPATH relative to itself, and copies the
# copyright file of each Debian package they came from, with its source package and version.
set(top "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

file(STRINGS "${korbo_bundle_system_list}" system_lines REGEX "^[^#]")
set(system_names)
foreach(line IN LISTS system_lines)
    string(REGEX MATCH "^[^ \t]+" name "${line}")
    string(REGEX REPLACE "([.+])" "\\\\\\1" name "${name}")
    list(APPEND system_names "^${name}$")
endforeach()

set(plugin_files)
foreach(plugin IN LISTS korbo_bundle_plugins)
    list(APPEND plugin_files "${korbo_bundle_plugin_dir}/${plugin}")
endforeach()
# Debian's Qt carries no RUNPATH, so everything resolves through the system's own search path here.
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${korbo_bundle_program}"
    MODULES ${plugin_files}
    RESOLVED_DEPENDENCIES_VAR libraries
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    PRE_EXCLUDE_REGEXES ${system_names})
if(unresolved)
    message(FATAL_ERROR "libraries not found: ${unresolved}")
endif()

# bundled: "copy;source;runpath" triples
set(bundled)
foreach(library IN LISTS libraries)
    get_filename_component(name "${library}" NAME)
    list(APPEND bundled "lib/${name}" "${library}" "\$ORIGIN")
endforeach()
foreach(plugin IN LISTS korbo_bundle_plugins)
    list(APPEND bundled "plugins/${plugin}" "${korbo_bundle_plugin_dir}/${plugin}" "\$ORIGIN/../../lib")
endforeach()

set(packages)
list(LENGTH bundled count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 3)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET bundled ${i} copy)
    list(GET bundled ${j} source)
    list(GET bundled ${k} runpath)
    get_filename_component(folder "${top}/${copy}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${source}" "${top}/${copy}")
    file(CHMOD "${top}/${copy}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    execute_process(COMMAND "${korbo_patchelf}" --set-rpath "${runpath}" "${top}/${copy}"
        COMMAND_ERROR_IS_FATAL ANY)
    # dpkg records either path of a merged /usr.
    file(REAL_PATH "${source}" real)
    string(REGEX REPLACE "^/usr/lib/" "/lib/" other "${real}")
    if(other STREQUAL real)
        string(REGEX REPLACE "^/lib/" "/usr/lib/" other "${real}")
    endif()
    execute_process(COMMAND "${korbo_dpkg_query}" -S "${real}" "${other}"
        OUTPUT_VARIABLE owner ERROR_QUIET)
    string(REGEX MATCH "^[^:,]+" package "${owner}")
    if(NOT package)
        message(FATAL_ERROR "no Debian package owns ${real}")
    endif()
    list(APPEND packages "${package}")
    list(APPEND "files_of_${package}" "${copy}")
endforeach()
execute_process(COMMAND "${korbo_patchelf}" --set-rpath "\$ORIGIN/lib" "${top}/korbo-ini-copier"
    COMMAND_ERROR_IS_FATAL ANY)

list(REMOVE_DUPLICATES packages)
list(SORT packages)
set(sources "What this folder carries from Debian 12, by package: each file, the package it came from and\n")
string(APPEND sources "that package's source, which `apt-get source PACKAGE=VERSION` fetches on Debian 12.\n")
string(APPEND sources "Each package's licence is in PACKAGE.copyright beside this file.\n")
foreach(package IN LISTS packages)
    execute_process(COMMAND "${korbo_dpkg_query}" -W "-f=\${Version} \${source:Package} \${source:Version}"
        "${package}" OUTPUT_VARIABLE version COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE " " ";" version "${version}")
    list(GET version 0 binary_version)
    list(GET version 1 source_package)
    list(GET version 2 source_version)
    list(JOIN "files_of_${package}" "\n    " files)
    string(APPEND sources
        "\n${package} ${binary_version} (source: ${source_package}=${source_version})\n    ${files}\n")
    file(COPY_FILE "/usr/share/doc/${package}/copyright" "${top}/licenses/${package}.copyright")
endforeach()
file(WRITE "${top}/licenses/SOURCES.txt" "${sources}")
