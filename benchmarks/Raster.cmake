# Raster imaging benchmarks.
