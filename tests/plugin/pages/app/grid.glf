gridleaf grid
