#pragma once
#include <cstdint>

// DES with its standard permutations, S-boxes and key schedule; blocks and
// keys are 64-bit values read high byte first.
class DesCipher {
 public:
  void SetKey(uint64_t key);
  uint64_t EncryptBlock(uint64_t block) const;
  uint64_t DecryptBlock(uint64_t block) const;

 private:
  uint64_t Crypt(uint64_t block, bool decrypt) const;
  uint64_t subkeys_[16] = {};  // 48 bits each
};

// Triple DES with three independent keys: E(K1), D(K2), E(K3) to encrypt.
class TripleDesCipher {
 public:
  // key: 24 bytes, K1 K2 K3.
  void SetKeys(const uint8_t key[24]);
  uint64_t EncryptBlock(uint64_t block) const;
  uint64_t DecryptBlock(uint64_t block) const;

 private:
  DesCipher des_[3];
};

uint64_t LoadBigEndian64(const uint8_t bytes[8]);
void StoreBigEndian64(uint64_t value, uint8_t bytes[8]);
// One block of Triple DES; out may be in.
void TripleDesEncrypt(const uint8_t in[8], const uint8_t key[24], uint8_t out[8]);
void TripleDesDecrypt(const uint8_t in[8], const uint8_t key[24], uint8_t out[8]);
