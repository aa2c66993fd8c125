# Run by CPack on the staged files before it packs them: every manual page gzipped as Debian
# keeps them (-9, no name or time stamp, so that the package is the same from build to build).
file(GLOB_RECURSE zel_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]")
foreach(page ${zel_pages})
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
