# Barcode and QR benchmarks.
