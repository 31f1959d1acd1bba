// Where the installed pieces are: everything is found relative to the
// running executable, so an installed, moved or packaged tree works; the
// build tree, where the module lies beside the executables, keeps working.
#pragma once

#include <string>

// The folder of the running executable (links resolved), or "" if unknown.
std::string executable_folder();
// The GUI module to load: beside the executable (build tree), in the
// module folder of the executable's prefix, in the configured install
// folder, or in the build tree the executable was built in.
std::string gui_module_path();
// The default library folder: share/zuv/lib of the executable's prefix,
// or the configured install folder when the executable has no such prefix.
std::string default_library_folder();
