# The linker: LLVM's lld links the large test programs several times faster than the GNU linker, so
# it is used where the compiler driver can call it (scripts/setup installs it); elsewhere the default
# linker stays. QINDRA_LINKER=default keeps the system's linker.
include(CheckLinkerFlag)

set(QINDRA_LINKER "lld" CACHE STRING "Linker the compiler driver calls (lld or default)")
if(QINDRA_LINKER STREQUAL "lld")
    check_linker_flag(CXX "-fuse-ld=lld" QINDRA_HAVE_LLD)
    if(QINDRA_HAVE_LLD)
        add_link_options("-fuse-ld=lld")
    else()
        message(STATUS "lld not usable; linking with the default linker")
    endif()
endif()
