# Animator parameters that the procedural rigs read.
forge_module(anim forge::core)
