/*
 * Emulates Windows registry keys on top of one store file per root key. The file is in the user's
 * folder or in the machine folder. Opening a RegistryKey loads its root's tree, resolves the path
 * without regard to case and keeps the stored spelling of each level. Every later query reloads
 * the file and finds the key again by those names. Every change goes through changeTree, which
 * takes the store's change lock, reloads the tree, edits it and saves it only when something
 * changed. Roots marked machine-wide allow writes only to a registry administrator.
 */
#include "os/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "os/registry_store.h"
#include "runtime/text.h"

namespace os {

namespace {

using registry_store::KeyNode;
using registry_store::NamedValue;

// machineWide decides three things: the folder of the file, who may read it, and whether writing
// needs registryAdministrator.
struct RootKey {
  uint32_t handle;
  const char* fileName;
  bool machineWide;
};

const RootKey kRootKeys[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", true},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", false},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", true},
    {HKEY_USERS, "HKEY_USERS", true},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", true},
};

// When set, registryAdministrator returns this value instead of testing the machine folder.
std::optional<bool> administratorOverride;

const RootKey* findRootKey(uint32_t handle) {
  for (const RootKey& root : kRootKeys) {
    if (root.handle == handle) return &root;
  }
  return nullptr;
}

registry_store::Readers readersOf(const RootKey& root) {
  return root.machineWide ? registry_store::Readers::Everyone : registry_store::Readers::Owner;
}

// For example, HKEY_LOCAL_MACHINE with no MOVIRA_MACHINE_REGISTRY_DIR gives
// "/var/lib/movira/registry/HKEY_LOCAL_MACHINE".
std::string storeFile(const RootKey& root) {
  return (root.machineWide ? machineRegistryFolder() : registryFolder()) + "/" + root.fileName;
}

// Read access is granted on every root. Other access is granted on the per-user root always, and
// on a machine-wide root only to an administrator.
bool accessGranted(const RootKey& root, RegistryAccess access) {
  return access == RegistryAccess::Read || !root.machineWide || registryAdministrator();
}

bool sameName(const std::string& a, const std::string& b) { return rt::UPPER(a) == rt::UPPER(b); }

// The key names of a path. One trailing "\" is allowed, as Windows allows
// it; an empty name elsewhere, "." and ".." are refused so that a path
// always names one key of the tree, and so are a name or a count of levels
// beyond the registry's limits.
long splitPath(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  // An empty path means the root key itself.
  if (path.empty()) return ERROR_SUCCESS;
  // "Software\App\" becomes {"Software","App"}. "A\\B" fails with ERROR_BAD_PATHNAME on its empty
  // middle name. A lone "\" fails the same way, because it is empty after the strip.
  std::string rest = path.back() == '\\' ? path.substr(0, path.size() - 1) : path;
  size_t start = 0;
  while (true) {
    size_t separator = rest.find('\\', start);
    std::string name = rest.substr(start, separator == std::string::npos ? std::string::npos
                                                                         : separator - start);
    if (name.empty() || name == "." || name == "..") return ERROR_BAD_PATHNAME;
    // The depth is checked before each push, so at most kMaxKeyDepth names are ever accepted.
    if (name.size() > kMaxKeyNameLength || names.size() == kMaxKeyDepth) {
      return ERROR_INVALID_PARAMETER;
    }
    names.push_back(std::move(name));
    if (separator == std::string::npos) return ERROR_SUCCESS;
    start = separator + 1;
  }
}

KeyNode* findSubkey(KeyNode& key, const std::string& name) {
  for (KeyNode& subkey : key.subkeys) {
    if (sameName(subkey.name, name)) return &subkey;
  }
  return nullptr;
}

KeyNode* findKey(KeyNode& root, const std::vector<std::string>& names) {
  KeyNode* key = &root;
  for (const std::string& name : names) {
    key = findSubkey(*key, name);
    if (!key) return nullptr;
  }
  return key;
}

// Returns key.values.end() when no value matches; the first match in stored order wins.
std::vector<NamedValue>::iterator findValue(KeyNode& key, const std::string& name) {
  auto value = key.values.begin();
  while (value != key.values.end() && !sameName(value->name, name)) ++value;
  return value;
}

// One change of a root key's tree under the change lock: `change` edits the
// tree and says whether it changed anything; the tree is saved only then,
// and only when `change` succeeded.
long changeTree(const RootKey& root, const std::function<long(KeyNode& tree, bool& changed)>& change) {
  const std::string file = storeFile(root);
  // The tree is loaded only after the lock is taken, so the edit starts from the file as it stands
  // under the lock.
  registry_store::ChangeLock lock(file, readersOf(root));
  if (lock.status() != ERROR_SUCCESS) return lock.status();
  KeyNode tree;
  if (long status = registry_store::load(file, tree); status != ERROR_SUCCESS) return status;
  bool changed = false;
  long status = change(tree, changed);
  // A failed edit, or one that altered nothing, returns without saving and leaves the file
  // untouched.
  if (status != ERROR_SUCCESS || !changed) return status;
  return registry_store::save(file, tree, readersOf(root));
}

}  // namespace

RegistryKey::RegistryKey(uint32_t root, const std::string& path, RegistryAccess access)
    : root_(root), access_(access) {
  const RootKey* rootKey = findRootKey(root);
  if (!rootKey) {
    status_ = ERROR_INVALID_HANDLE;
    return;
  }
  std::vector<std::string> names;
  if ((status_ = splitPath(path, names)) != ERROR_SUCCESS) return;
  KeyNode tree;
  // The tree is loaded only to resolve the path; the key keeps names, not nodes.
  if ((status_ = registry_store::load(storeFile(*rootKey), tree)) != ERROR_SUCCESS) return;
  KeyNode* key = &tree;
  for (const std::string& name : names) {
    key = findSubkey(*key, name);
    if (!key) {
      status_ = ERROR_FILE_NOT_FOUND;
      return;
    }
    // Keeps the stored spelling, so later lookups by names_ find the same node whatever case the
    // caller used.
    names_.push_back(key->name);
  }
  // Access is checked after the path resolves, so a missing key reports ERROR_FILE_NOT_FOUND even
  // where writing would be refused.
  if (!accessGranted(*rootKey, access)) {
    status_ = ERROR_ACCESS_DENIED;
    names_.clear();
    return;
  }
  open_ = true;
}

RegistryKey RegistryKey::create(uint32_t root, const std::string& path) {
  RegistryKey failed;
  const RootKey* rootKey = findRootKey(root);
  if (!rootKey) return failed;
  std::vector<std::string> names;
  if ((failed.status_ = splitPath(path, names)) != ERROR_SUCCESS) return failed;
  if (!accessGranted(*rootKey, RegistryAccess::AllAccess)) {
    failed.status_ = ERROR_ACCESS_DENIED;
    return failed;
  }
  // Missing levels are appended in path order, and changed is set only when one is added, so an
  // existing path saves nothing.
  failed.status_ = changeTree(*rootKey, [&](KeyNode& tree, bool& changed) {
    KeyNode* key = &tree;
    for (const std::string& name : names) {
      KeyNode* subkey = findSubkey(*key, name);
      if (!subkey) {
        key->subkeys.push_back(KeyNode{name, {}, {}});
        subkey = &key->subkeys.back();
        changed = true;
      }
      key = subkey;
    }
    return ERROR_SUCCESS;
  });
  if (failed.status_ != ERROR_SUCCESS) return failed;
  // Reopens through the constructor, which reads the saved file again and fills names_, access and
  // open_.
  return RegistryKey(root, path, RegistryAccess::AllAccess);
}

long RegistryKey::queryValue(const std::string& name, RegistryValue& value) {
  if (!open_) return status_ = ERROR_INVALID_HANDLE;
  if (name.size() > kMaxValueNameLength) return status_ = ERROR_INVALID_PARAMETER;
  KeyNode tree;
  // Reloads on every query, so values written by other keys or processes since opening are seen.
  if ((status_ = registry_store::load(storeFile(*findRootKey(root_)), tree)) != ERROR_SUCCESS) {
    return status_;
  }
  KeyNode* key = findKey(tree, names_);
  // The key was removed after this object opened it.
  if (!key) return status_ = ERROR_KEY_DELETED;
  auto found = findValue(*key, name);
  if (found == key->values.end()) return status_ = ERROR_FILE_NOT_FOUND;
  value = found->value;
  return status_ = ERROR_SUCCESS;
}

long RegistryKey::setValue(const std::string& name, const RegistryValue& value) {
  if (name.size() > kMaxValueNameLength) return status_ = ERROR_INVALID_PARAMETER;
  // A new name is appended at the end; an existing value is replaced in place and keeps its stored
  // name spelling.
  return status_ = changeOpenKey([&](KeyNode& key) {
    auto found = findValue(key, name);
    if (found == key.values.end()) {
      key.values.push_back(NamedValue{name, value});
    } else {
      found->value = value;
    }
    return ERROR_SUCCESS;
  });
}

long RegistryKey::deleteValue(const std::string& name) {
  if (name.size() > kMaxValueNameLength) return status_ = ERROR_INVALID_PARAMETER;
  return status_ = changeOpenKey([&](KeyNode& key) {
    auto found = findValue(key, name);
    // Returning an error leaves changed false in changeOpenKey, so nothing is saved.
    if (found == key.values.end()) return ERROR_FILE_NOT_FOUND;
    key.values.erase(found);
    return ERROR_SUCCESS;
  });
}

long RegistryKey::deleteSubkey(const std::string& path) {
  std::vector<std::string> names;
  if (long status = splitPath(path, names); status != ERROR_SUCCESS) return status_ = status;
  // An empty path would name the open key itself, which this method does not delete.
  if (names.empty()) return status_ = ERROR_BAD_PATHNAME;
  const std::string last = names.back();
  names.pop_back();
  return status_ = changeOpenKey([&](KeyNode& key) {
    KeyNode* parent = findKey(key, names);
    if (!parent) return ERROR_FILE_NOT_FOUND;
    auto target = parent->subkeys.begin();
    while (target != parent->subkeys.end() && !sameName(target->name, last)) ++target;
    if (target == parent->subkeys.end()) return ERROR_FILE_NOT_FOUND;
    // Only a key without subkeys is removed, whatever values it holds; "A\B" removes B under A
    // only when B has no subkeys.
    if (!target->subkeys.empty()) return ERROR_ACCESS_DENIED;
    parent->subkeys.erase(target);
    return ERROR_SUCCESS;
  });
}

long RegistryKey::changeOpenKey(const std::function<long(registry_store::KeyNode& key)>& change) const {
  if (!open_) return ERROR_INVALID_HANDLE;
  if (access_ != RegistryAccess::AllAccess) return ERROR_ACCESS_DENIED;
  return changeTree(*findRootKey(root_), [&](KeyNode& tree, bool& changed) {
    KeyNode* key = findKey(tree, names_);
    if (!key) return ERROR_KEY_DELETED;
    long status = change(*key);
    // The tree counts as changed exactly when the edit succeeded.
    changed = status == ERROR_SUCCESS;
    return status;
  });
}

// The data carries its terminating NUL: "abc" is stored as four bytes.
RegistryValue stringValue(const std::string& text) { return RegistryValue{REG_SZ, text + '\0'}; }

std::string registryFolder() {
  // Order of choice: MOVIRA_REGISTRY_DIR, then an absolute XDG_CONFIG_HOME, then HOME, then the
  // password entry. If none gives a folder, the home part is empty and the result is
  // "/.config/movira/registry".
  if (const char* folder = std::getenv("MOVIRA_REGISTRY_DIR"); folder && *folder) return folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    return std::string(config) + "/movira/registry";
  }
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable && *variable) {
    home = variable;
  } else if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir) {
    home = user->pw_dir;
  }
  return home + "/.config/movira/registry";
}

std::string machineRegistryFolder() {
  if (const char* folder = std::getenv("MOVIRA_MACHINE_REGISTRY_DIR"); folder && *folder) {
    return folder;
  }
  return "/var/lib/movira/registry";
}

bool registryAdministrator() {
  if (administratorOverride) return *administratorOverride;
  // The folder, or the nearest one above it that exists: where a change
  // would make its files or its folders.
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(machineRegistryFolder(), error);
  // Climbs until a folder exists or the root is reached, whose parent is itself. For example, a
  // missing /var/lib/movira/registry under an existing /var/lib tests /var/lib.
  while (!std::filesystem::exists(folder, error) && folder != folder.parent_path()) {
    folder = folder.parent_path();
  }
  // AT_EACCESS tests with the effective ids. Write and search permission are what creating entries
  // inside a folder requires.
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void overrideRegistryAdministrator(std::optional<bool> administrator) {
  // std::nullopt brings back the folder test.
  administratorOverride = administrator;
}

}  // namespace os
