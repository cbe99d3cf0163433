// Placeholder so a folder whose classes come later still forms a library.
