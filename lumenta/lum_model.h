// Static meshes read from MilkShape 3D files (versions 3 and 4).
#pragma once
#include <GL/gl.h>

struct MODEL_VERTEX {
    signed char bone; // stored, unused
    float x, y, z;
};

struct MODEL_TRIANGLE {
    float normals[3][3]; // per corner
    float s[3];
    float t[3];          // 1 - t of the file
    int vertices[3];     // indices into vertices
};

struct MODEL_GROUP {
    int material;        // -1 = none
    int triangle_count;
    int *triangles;      // indices into triangles, owned
};

struct MODEL_MATERIAL {
    float ambient[4], diffuse[4], specular[4], emissive[4];
    float shininess;
    GLuint texture;      // 0 = none
    char *texture_file;  // owned
};

class Model {
public:
    Model();
    virtual ~Model();
    // Owns its tables: never copied.
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;
    virtual void load_model(const char *file) = 0;
    void draw() const;
    void load_textures();
    // Takes each material's texture from a material of `from` that names the same picture
    // (a lighter version of a model shares its pictures); the others get none.
    void share_textures(const Model &from);
    // Sets radius from the vertices.
    void measure_radius();
    // Lets the groups, triangles and vertices go once a display list holds the drawing; the
    // radius and the materials stay, and draw() draws nothing from then on.
    void drop_mesh();

    int group_count;
    MODEL_GROUP *groups;
    int material_count;
    MODEL_MATERIAL *materials;
    int triangle_count;
    MODEL_TRIANGLE *triangles;
    int vertex_count;
    MODEL_VERTEX *vertices;
    float radius;        // distance of the farthest vertex from the model's origin
    bool own_textures;   // load_model loads the materials' pictures (true unless cleared)
};

class LUM_MODEL : public Model {
public:
    void load_model(const char *file) override;
};
