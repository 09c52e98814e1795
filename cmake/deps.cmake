# Imported targets for what deps/build.sh built into the cache; PANEKIT_DEPS_FILE names its record.
if(PANEKIT_DEPS_FILE AND EXISTS ${PANEKIT_DEPS_FILE})
    include(${PANEKIT_DEPS_FILE})
endif()
