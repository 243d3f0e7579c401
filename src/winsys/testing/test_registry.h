// Reading the registry back in the Windows tests, independently of RegKey.
#ifndef WINSYS_TESTING_TEST_REGISTRY_H_
#define WINSYS_TESTING_TEST_REGISTRY_H_

#include <windows.h>

#include <string>

namespace installer {

// The REG_SZ value, or "<missing>" when the key or value does not exist.
std::u16string RegValue(HKEY root,
                        const std::u16string& path,
                        const std::u16string& name,
                        REGSAM view = KEY_WOW64_32KEY);
// Last write time of a key, as a number; 0 when it does not exist.
unsigned long long RegLastWrite(HKEY root,
                                const std::u16string& path,
                                REGSAM view = KEY_WOW64_32KEY);
void RegDeleteTreeForTest(HKEY root, const std::u16string& path, REGSAM view = KEY_WOW64_32KEY);
void RegSetForTest(HKEY root,
                   const std::u16string& path,
                   const std::u16string& name,
                   const std::u16string& value,
                   REGSAM view = KEY_WOW64_32KEY);

}  // namespace installer

#endif  // WINSYS_TESTING_TEST_REGISTRY_H_
