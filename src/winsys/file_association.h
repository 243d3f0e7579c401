// Registering a file extension for the product.
#ifndef WINSYS_FILE_ASSOCIATION_H_
#define WINSYS_FILE_ASSOCIATION_H_

#include <string>

namespace installer {

// HKCR\<ext> names prog_id; HKCR\<prog_id> gets the description and an open
// command that starts exe_path with the file; the user's choice for the
// extension (FileExts\<ext>\UserChoice, or FileExts\<ext> itself when
// UserChoice refuses full access) is set to prog_id. Notifies the shell only
// when that choice changed. Never raises; stops at the first key it cannot
// open.
void RegisterFileAssociation(const std::u16string& ext,
                             const std::u16string& prog_id,
                             const std::u16string& description,
                             const std::u16string& exe_path);

// The open command stored for exe_path: "exe_path" "%1".
std::u16string OpenCommandFor(const std::u16string& exe_path);

}  // namespace installer

#endif  // WINSYS_FILE_ASSOCIATION_H_
