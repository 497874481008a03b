# Raster imaging tests.
