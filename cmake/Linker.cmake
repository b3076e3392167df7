# lld links the Debug programs (big objects full of debug information) about three times
# faster than the default ld.bfd, for GCC and for the sanitizer stages' clang alike.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" SHARDEX_LINKER_LLD)
if(SHARDEX_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
endif()
