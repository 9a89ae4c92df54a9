#pragma once
// Class descriptors of the host's own classes (triangle mesh, camera, the
// three standard lights, standard and multi material, bitmap texture,
// modified object), so
// that they can be made by identity like plug-in classes.

class ClassDirectory;

void RegisterBuiltinClasses(ClassDirectory& dir);
