# Barcode and QR image tests.
