#pragma once
// Secret fields (passwords, keys, device secrets) in the settings store:
// sealed for the current user with XChaCha20-Poly1305 under a 32-byte key
// kept in a 0600 file of the user's data folder, each value bound to its
// settings key so that it cannot be moved under another one. A plain text
// found under a key is still accepted on load.
#include <QString>

class QSettings;

namespace pages {

// The value under key: opened when sealed, as it stands when plain text,
// empty when it cannot be opened (another user's key, a damaged value).
QString ReadSecret(QSettings* settings, const QString& key);
// Stores the value sealed; never in clear. When no key can be had, nothing
// is stored (the key is removed), rather than the secret in clear.
void WriteSecret(QSettings* settings, const QString& key, const QString& value);

// The key file; by default "secret.key" in the tool's folder under the
// user's data folder ($XDG_DATA_HOME). Tests point it elsewhere.
QString SecretKeyPath();
void SetSecretKeyPathForTesting(const QString& path);

}  // namespace pages
