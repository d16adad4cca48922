// The registry: the Windows registry interface as the library's hosts rely
// on it, kept in files.
//
// Keys are addressed from a predefined root key, given by the handle value
// that Windows gives it, and a path of key names separated by "\"; key and
// value names are compared without regard to case (Windows-1252 pairs) and
// keep the spelling they were created with. Every outcome is a Windows
// result code: ERROR_SUCCESS (0) or a Windows error code, never negative.
// The registry's own limits hold: a key name of at most 255 characters, at
// most 512 levels of keys below a root key, a value name of at most 16,383
// characters; what goes beyond them is refused with
// ERROR_INVALID_PARAMETER.
//
// HKEY_CURRENT_USER belongs to the user: its store lives in the folder
// $MOVIRA_REGISTRY_DIR when that is set (tests point it at their own
// folder), else $XDG_CONFIG_HOME/movira/registry, else
// ~/.config/movira/registry, readable by the user alone. The machine-wide
// root keys (HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_USERS,
// HKEY_CURRENT_CONFIG) live in one folder for the whole machine,
// $MOVIRA_MACHINE_REGISTRY_DIR when that is set, else
// /var/lib/movira/registry, whose folders and files every user may read.
// They open for reading to anyone and for full access only with
// administrator rights: to a program that may write in that folder (by
// default the super-user alone), as on Windows for a user without them.
// One file per root key.
//
// Every change rewrites that file whole into a temporary file and renames
// it over the old one under an exclusive lock, so a crash never leaves a
// half-written store and two programs never lose each other's changes; a
// change waits for another program's change a few seconds at most (then
// ERROR_TIMEOUT), and removes what a change killed midway left behind.
// Readers take no lock and see one whole state or the next. Key names are
// never file names, and "." and ".." are refused as key names, so no path
// reaches outside the folder. A store file that cannot be read as one gives
// ERROR_BADDB and is never overwritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace os {

namespace registry_store {
struct KeyNode;
}

// Handle values of the predefined root keys.
constexpr uint32_t HKEY_CLASSES_ROOT = 0x80000000;
constexpr uint32_t HKEY_CURRENT_USER = 0x80000001;
constexpr uint32_t HKEY_LOCAL_MACHINE = 0x80000002;
constexpr uint32_t HKEY_USERS = 0x80000003;
constexpr uint32_t HKEY_CURRENT_CONFIG = 0x80000005;

// Windows result and error codes that the store gives.
constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;     // key or value missing
constexpr long ERROR_ACCESS_DENIED = 5;      // access not granted; key with subkeys
constexpr long ERROR_INVALID_HANDLE = 6;     // not a predefined root key
constexpr long ERROR_INVALID_PARAMETER = 87; // beyond the registry's limits
constexpr long ERROR_BAD_PATHNAME = 161;     // empty, "." or ".." key name
constexpr long ERROR_BADDB = 1009;           // store file damaged
constexpr long ERROR_CANTREAD = 1012;        // store file unreadable
constexpr long ERROR_CANTWRITE = 1013;       // store file not written
constexpr long ERROR_KEY_DELETED = 1018;     // the open key was deleted since
constexpr long ERROR_TIMEOUT = 1460;         // another program's change went on too long

// The registry's limits, in characters (bytes of Windows-1252).
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;  // levels of keys below a root key
constexpr size_t kMaxValueNameLength = 16383;

// Value types.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

// Access asked for when opening a key.
enum class RegistryAccess { Read, AllAccess };

struct RegistryValue {
  uint32_t type = REG_NONE;
  std::string data;  // the value's bytes; a REG_SZ holds its text and one zero byte
};

// An open key: the handle that RegOpenKeyEx / RegCreateKey give, closed
// (RegCloseKey) when the object dies. Operations go to the store each time,
// so they see what other programs wrote meanwhile; an operation on a key
// that was deleted since it was opened gives ERROR_KEY_DELETED.
class RegistryKey {
 public:
  // RegOpenKeyEx: opens `path` below `root` ("" names the root key itself).
  // status() is ERROR_SUCCESS and isOpen() true on success; otherwise the
  // error code (ERROR_INVALID_HANDLE, ERROR_BAD_PATHNAME,
  // ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BADDB, ...) and the key
  // is not open.
  RegistryKey(uint32_t root, const std::string& path, RegistryAccess access);

  // RegCreateKey followed by an open with full access: creates every missing
  // key of `path` in one change of the store, then opens it. An existing key
  // is left as it is. Nothing is created when access is refused.
  static RegistryKey create(uint32_t root, const std::string& path);

  RegistryKey(RegistryKey&&) = default;
  RegistryKey& operator=(RegistryKey&&) = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool isOpen() const { return open_; }
  // The result code of the opening or of the last operation.
  long status() const { return status_; }

  // RegQueryValueEx: the value `name` ("" the default value) into `value`.
  // ERROR_FILE_NOT_FOUND when missing; `value` is untouched on failure.
  long queryValue(const std::string& name, RegistryValue& value);

  // RegSetValueEx: writes the value, replacing one of that name.
  // ERROR_ACCESS_DENIED on a key opened for reading.
  long setValue(const std::string& name, const RegistryValue& value);

  // RegDeleteValue: ERROR_FILE_NOT_FOUND when there is no such value.
  long deleteValue(const std::string& name);

  // RegDeleteKey: deletes the subkey `path` (one or more levels below this
  // key, not empty) with its values. ERROR_ACCESS_DENIED when it has
  // subkeys of its own or this key was opened for reading;
  // ERROR_FILE_NOT_FOUND when it does not exist.
  long deleteSubkey(const std::string& path);

 private:
  RegistryKey() = default;
  // One change of this key in the store, under the change lock: `change`
  // edits the key and gives the status; the store is written only when it
  // succeeded.
  long changeOpenKey(const std::function<long(registry_store::KeyNode& key)>& change) const;

  uint32_t root_ = 0;
  std::vector<std::string> names_;  // the key's levels below the root
  RegistryAccess access_ = RegistryAccess::Read;
  bool open_ = false;
  long status_ = ERROR_INVALID_HANDLE;
};

// A REG_SZ value holding `text` (plus its terminating zero byte).
RegistryValue stringValue(const std::string& text);

// The folder of the per-user store, as chosen above (UTF-8 path on disk).
std::string registryFolder();

// The folder of the machine-wide store, as chosen above.
std::string machineRegistryFolder();

// Administrator rights for the machine-wide root keys: whether this
// program may write in the machine-wide folder (or, while that is missing,
// make it in the nearest folder above that exists), or what a test set
// here (nothing goes back to the permissions).
bool registryAdministrator();
void overrideRegistryAdministrator(std::optional<bool> administrator);

}  // namespace os
