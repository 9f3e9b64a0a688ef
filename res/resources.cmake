# Files the resource script takes from the build tree (pictures, clips).
set(SETUP_RESOURCE_FILES)
