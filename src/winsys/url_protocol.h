// Registering a URL protocol (such as myapp://) that starts the product.
#ifndef WINSYS_URL_PROTOCOL_H_
#define WINSYS_URL_PROTOCOL_H_

#include <string>

namespace installer {

// In the 64-bit registry view: HKCR\<root_key_name> gets protocol_name as its
// default value and exe_path as "URL Protocol"; its shell\open\command gets
// "exe_path" "%1", written (and the shell notified) only when it differs from
// what is stored. Stops quietly when a key cannot be opened; a failed value
// write raises installer::Exception.
void RegisterUrlProtocol(const std::u16string& root_key_name,
                         const std::u16string& protocol_name,
                         const std::u16string& exe_path);

}  // namespace installer

#endif  // WINSYS_URL_PROTOCOL_H_
