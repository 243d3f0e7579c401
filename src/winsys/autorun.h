// Starting the product with Windows through the user's Run key.
#ifndef WINSYS_AUTORUN_H_
#define WINSYS_AUTORUN_H_

#include <string>

namespace installer {

// With `enable`, HKCU\...\Run\<value_name> is set to exe_path in double quotes
// (written only when it differs); without, the value is deleted when present.
// Never raises; a failure leaves the Run key as it was.
void SetAutoRun(const std::u16string& value_name, bool enable, const std::u16string& exe_path);

}  // namespace installer

#endif  // WINSYS_AUTORUN_H_
