// The per-user device code that travels with every report: 32 upper-case hex
// digits of a random GUID followed by two lower-case hex digits of an MD5
// check over the GUID's text form, 34 characters in all.
#ifndef SERVER_DEVICE_CODE_H_
#define SERVER_DEVICE_CODE_H_

#include <string>

namespace installer {

// MD5 (RFC 1321) of the text's bytes as 32 lower-case hex digits.
std::string MD5Hex(const std::string& text);

// The device code for a GUID in its braced upper-case text form
// ("{F0E1D2C3-B4A5-9687-7869-5A4B3C2D1E0F}").
std::u16string DeviceCodeFromGuidText(const std::u16string& guid_text);

// A device code for a new random GUID of the system.
std::u16string NewGUIDCode();

// The device code of this Windows user: the one stored under the shared key
// HKCU\SOFTWARE\velmora, else the one under the product key
// HKCU\SOFTWARE\<soft_id> (used as it is, never copied), else a new one that
// is stored under the shared key. Never fails; a code that cannot be stored
// still serves the current run. The Linux build has no registry and makes a
// new code for each process.
std::u16string getGlobalGUID(const std::u16string& soft_id);

}  // namespace installer

#endif  // SERVER_DEVICE_CODE_H_
