# Raster imaging sources.
