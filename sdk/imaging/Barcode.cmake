# Barcode and QR image sources.
