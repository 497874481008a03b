// The peer of receipt_benchmark: receipt-printer-encoder builds the same
// receipt (same lines, same logo pixels, QR code and cut) with threshold
// and with Floyd-Steinberg, timed in this process. It has no GBK: CJK text
// goes through its code-page lookup and comes out as '?'. Its QR code is
// the printer's own command, its images uncompressed GS v 0.
//   node receipt_peer.mjs PEER_DIR [runs]
// Prints {"name": median milliseconds, ...} and the receipts' sizes.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(process.argv[2], 'package.json'));
const ReceiptPrinterEncoder = require('@point-of-sale/receipt-printer-encoder');
const runs = Number(process.argv[3] || 200);

const width = 576, height = 200;

// The same picture ReceiptBenchmark.cpp draws.
function drawLogo() {
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const p = (y * width + x) * 4;
      const disc = (x - 96) * (x - 96) + (y - 100) * (y - 100) < 80 * 80;
      const bar = x >= 220 && x < 560 && y >= 40 && y < 160 && Math.floor(y / 12) % 2 === 0;
      rgba[p] = disc || bar ? 0 : Math.floor(x * 255 / 575);
      rgba[p + 1] = disc || bar ? 0 : Math.floor(y * 255 / 199);
      rgba[p + 2] = disc || bar ? 0 : (x * y) & 255;
      rgba[p + 3] = 255;
    }
  }
  return rgba;
}

const text = readFileSync(join(here, 'receipt.txt'), 'utf8').split('\n');
const qrText = text[1];
const lines = text.slice(2).filter((line, i, all) => i < all.length - 1 || line !== '');
const logo = drawLogo();

function receipt(algorithm) {
  const encoder = new ReceiptPrinterEncoder({ language: 'esc-pos', columns: 48, imageMode: 'raster' });
  encoder.initialize().align('center').image({ data: logo, width, height }, width, height, algorithm);
  encoder.align('left');
  for (const line of lines) encoder.line(line);
  encoder.align('center').qrcode(qrText, 2, 6, 'q').cut('partial');
  return encoder.encode();
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timed(algorithm) {
  for (let i = 0; i < 20; i++) receipt(algorithm);  // warm the JIT
  const times = [];
  let bytes = 0;
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    bytes = receipt(algorithm).length;
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return [median(times), bytes];
}

if (lines.length !== 33) throw new Error(`expected 33 lines, found ${lines.length}`);
const [threshold, thresholdBytes] = timed('threshold');
const [floyd, floydBytes] = timed('floydsteinberg');
console.log(JSON.stringify({
  'peer threshold receipt': threshold,
  'peer floydsteinberg receipt': floyd,
  'peer threshold receipt bytes': thresholdBytes,
  'peer floydsteinberg receipt bytes': floydBytes,
}));
