#pragma once
// Secret fields (passwords, keys, device secrets) in the settings store:
// sealed for the current user with XChaCha20-Poly1305 under a 32-byte key
// kept in a 0600 file of the user's data folder, each value bound to its
// settings key so that it cannot be moved under another one. A plain text
// found under a key is still accepted on load.
//
// A key file that is there but cannot be used (wrong size, readable by
// others, not a regular file, another user's) is never replaced or
// changed: the values sealed under it stay stored until it is put right.
// Only a missing key file is made anew.
#include <QString>

class QSettings;

namespace pages {

// The value under key: opened when sealed, as it stands when plain text.
// Empty when a sealed value cannot be opened (no usable key, another key,
// a damaged value); then *opened is false.
QString ReadSecret(QSettings* settings, const QString& key, bool* opened = nullptr);
// Stores the value sealed; never in clear. When no usable key can be had,
// nothing is written, whatever the store holds under key stays, and the
// result is false.
bool WriteSecret(QSettings* settings, const QString& key, const QString& value);

// Why the key file, which is there, cannot be used, in plain words ("it
// holds 31 bytes instead of 32"); empty when it can be used or is missing.
QString SecretKeyProblem();

// The key file; by default "secret.key" in the tool's folder under the
// user's data folder ($XDG_DATA_HOME). Tests point it elsewhere.
QString SecretKeyPath();
void SetSecretKeyPathForTesting(const QString& path);

}  // namespace pages
