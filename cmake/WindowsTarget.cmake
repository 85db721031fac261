# What every Windows executable of the build states about the Windows it needs: the oldest
# version it runs on (Windows 7, 6.1: GetTickCount64 needs Vista, the directory search's
# FIND_FIRST_EX_LARGE_FETCH Windows 7), in the headers, so that nothing newer compiles, and in
# each executable's header (OS and subsystem version), which older versions refuse to start.
# tests/cli/win32/minimum_windows.sh checks both executables' imports against it.
set(PELKOR_WINDOWS_MINIMUM_MAJOR 6)
set(PELKOR_WINDOWS_MINIMUM_MINOR 1)
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NTDDI_VERSION=0x06010000)
add_link_options(
    LINKER:--major-os-version,${PELKOR_WINDOWS_MINIMUM_MAJOR}
    LINKER:--minor-os-version,${PELKOR_WINDOWS_MINIMUM_MINOR}
    LINKER:--major-subsystem-version,${PELKOR_WINDOWS_MINIMUM_MAJOR}
    LINKER:--minor-subsystem-version,${PELKOR_WINDOWS_MINIMUM_MINOR})

# The processor a manifest names: it must be the executable's own.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(PELKOR_WINDOWS_ARCH amd64)
    set(PELKOR_WINDOWS_PACKAGE_SUFFIX win64)
else()
    set(PELKOR_WINDOWS_ARCH x86)
    set(PELKOR_WINDOWS_PACKAGE_SUFFIX win32)
endif()

enable_language(RC)

# A manifest for one program of the build (resources/win32/program.manifest.in) in
# OUTPUT_DIR/FILE_NAME: its name, description and processor; with COMMON_CONTROLS, the
# dependency on Common Controls 6.
function(pelkor_windows_manifest OUTPUT_DIR FILE_NAME)
    cmake_parse_arguments(PARSE_ARGV 2 arg "COMMON_CONTROLS" "NAME;DESCRIPTION" "")
    set(PELKOR_MANIFEST_NAME ${arg_NAME})
    set(PELKOR_MANIFEST_DESCRIPTION ${arg_DESCRIPTION})
    if(arg_COMMON_CONTROLS)
        set(PELKOR_MANIFEST_DEPENDENCY [=[
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]=])
    else()
        set(PELKOR_MANIFEST_DEPENDENCY "")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/resources/win32/program.manifest.in
                   ${OUTPUT_DIR}/${FILE_NAME} @ONLY)
endfunction()
