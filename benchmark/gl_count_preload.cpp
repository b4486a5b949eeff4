// A counter of the game's OpenGL calls, loaded before the GL library (LD_PRELOAD) by the
// benchmark's counting run: each wrapped entry point counts itself and passes the call on.
// The benchmark reads the counts through bench_gl_counts(); calls replayed from display lists
// happen inside the driver and are not seen here.
#include <dlfcn.h>
#include <GL/gl.h>

namespace {

// Running totals since the program started; nothing here sets them back to zero, so a reader must
// take differences. The size and order must match GL_COUNT_KINDS and gl_count_names in
// benchmark.cpp, which index this array by position.
unsigned long long counts[7];

// F can't be deduced from the name, so each caller spells out the function type. The cast checks
// nothing: that type must match the real entry point exactly.
template <class F> F next(const char *name)
{
    // RTLD_NEXT searches only the libraries loaded after this one. A default search could find the
    // wrapper itself, which would then call itself without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

// calls, state changes, texture binds, list calls, primitives begun, vertices, matrix operations
extern "C" const unsigned long long *bench_gl_counts()
{
    // Hands out the live array, not a copy. measure() copies it before the measured frames and
    // subtracts that copy afterwards: 1500 calls before and 4500 after 10 frames give 300 per
    // frame.
    return counts;
}

// C linkage keeps the plain symbol name, which is what lets this definition stand in for the
// library's own.
extern "C" void glEnable(GLenum a)
{
    // A function-local static is initialised on the first call only, so the symbol lookup is not
    // repeated for later calls.
    static auto real = next<void (*)(GLenum a)>("glEnable");
    counts[0]++;
    // Counted even if the capability is already on: the figure is of requests made, not of real
    // changes of state.
    counts[1]++;
    real(a);
}

extern "C" void glDisable(GLenum a)
{
    static auto real = next<void (*)(GLenum a)>("glDisable");
    counts[0]++;
    counts[1]++;
    real(a);
}

extern "C" void glBlendFunc(GLenum a, GLenum b)
{
    static auto real = next<void (*)(GLenum a, GLenum b)>("glBlendFunc");
    counts[0]++;
    counts[1]++;
    real(a, b);
}

extern "C" void glDepthMask(GLboolean a)
{
    static auto real = next<void (*)(GLboolean a)>("glDepthMask");
    counts[0]++;
    counts[1]++;
    real(a);
}

extern "C" void glMatrixMode(GLenum a)
{
    static auto real = next<void (*)(GLenum a)>("glMatrixMode");
    counts[0]++;
    // Choosing a matrix stack counts as a state change, not as a matrix operation.
    counts[1]++;
    real(a);
}

extern "C" void glPushAttrib(GLbitfield a)
{
    static auto real = next<void (*)(GLbitfield a)>("glPushAttrib");
    counts[0]++;
    // One state change per push, however many attribute groups the mask names.
    counts[1]++;
    real(a);
}

extern "C" void glPopAttrib(void)
{
    static auto real = next<void (*)(void)>("glPopAttrib");
    counts[0]++;
    counts[1]++;
    real();
}

extern "C" void glLightfv(GLenum a, GLenum b, const GLfloat *c)
{
    static auto real = next<void (*)(GLenum a, GLenum b, const GLfloat *c)>("glLightfv");
    counts[0]++;
    counts[1]++;
    real(a, b, c);
}

extern "C" void glMaterialfv(GLenum a, GLenum b, const GLfloat *c)
{
    static auto real = next<void (*)(GLenum a, GLenum b, const GLfloat *c)>("glMaterialfv");
    counts[0]++;
    counts[1]++;
    real(a, b, c);
}

extern "C" void glBindTexture(GLenum a, GLuint b)
{
    static auto real = next<void (*)(GLenum a, GLuint b)>("glBindTexture");
    counts[0]++;
    // Binds have their own slot and are left out of the state changes. Binding the same texture
    // again still counts.
    counts[2]++;
    real(a, b);
}

extern "C" void glCallList(GLuint a)
{
    static auto real = next<void (*)(GLuint a)>("glCallList");
    counts[0]++;
    // One list call whatever the list holds, so the bare grid's frame adds one here and none of
    // its blocks' vertices.
    counts[3]++;
    real(a);
}

extern "C" void glBegin(GLenum a)
{
    static auto real = next<void (*)(GLenum a)>("glBegin");
    counts[0]++;
    // Counts glBegin blocks, not shapes: two quads in one GL_QUADS block give one primitive and
    // eight vertices.
    counts[4]++;
    real(a);
}

extern "C" void glEnd(void)
{
    static auto real = next<void (*)(void)>("glEnd");
    // Only the total grows, as glBegin has already counted the block.
    counts[0]++;
    real();
}

extern "C" void glVertex3f(GLfloat a, GLfloat b, GLfloat c)
{
    static auto real = next<void (*)(GLfloat a, GLfloat b, GLfloat c)>("glVertex3f");
    counts[0]++;
    // The four vertex wrappers share this slot, one per vertex whatever the argument form.
    counts[5]++;
    real(a, b, c);
}

extern "C" void glVertex3fv(const GLfloat *a)
{
    static auto real = next<void (*)(const GLfloat *a)>("glVertex3fv");
    counts[0]++;
    counts[5]++;
    real(a);
}

extern "C" void glVertex2i(GLint a, GLint b)
{
    static auto real = next<void (*)(GLint a, GLint b)>("glVertex2i");
    counts[0]++;
    counts[5]++;
    real(a, b);
}

extern "C" void glVertex2f(GLfloat a, GLfloat b)
{
    static auto real = next<void (*)(GLfloat a, GLfloat b)>("glVertex2f");
    counts[0]++;
    counts[5]++;
    real(a, b);
}

extern "C" void glTexCoord2f(GLfloat a, GLfloat b)
{
    static auto real = next<void (*)(GLfloat a, GLfloat b)>("glTexCoord2f");
    // Vertex attributes enter only the total: a face sent as one normal and four pairs of texture
    // coordinate and vertex makes nine calls but four vertices.
    counts[0]++;
    real(a, b);
}

extern "C" void glTexCoord2fv(const GLfloat *a)
{
    static auto real = next<void (*)(const GLfloat *a)>("glTexCoord2fv");
    counts[0]++;
    real(a);
}

extern "C" void glNormal3fv(const GLfloat *a)
{
    static auto real = next<void (*)(const GLfloat *a)>("glNormal3fv");
    counts[0]++;
    real(a);
}

extern "C" void glColor4f(GLfloat a, GLfloat b, GLfloat c, GLfloat d)
{
    static auto real = next<void (*)(GLfloat a, GLfloat b, GLfloat c, GLfloat d)>("glColor4f");
    counts[0]++;
    real(a, b, c, d);
}

extern "C" void glColor4ub(GLubyte a, GLubyte b, GLubyte c, GLubyte d)
{
    static auto real = next<void (*)(GLubyte a, GLubyte b, GLubyte c, GLubyte d)>("glColor4ub");
    counts[0]++;
    real(a, b, c, d);
}

extern "C" void glLoadIdentity(void)
{
    static auto real = next<void (*)(void)>("glLoadIdentity");
    counts[0]++;
    // The matrix slot is shared by load, push, pop, translate, rotate and scale.
    counts[6]++;
    real();
}

extern "C" void glPushMatrix(void)
{
    static auto real = next<void (*)(void)>("glPushMatrix");
    counts[0]++;
    counts[6]++;
    real();
}

extern "C" void glPopMatrix(void)
{
    static auto real = next<void (*)(void)>("glPopMatrix");
    counts[0]++;
    counts[6]++;
    real();
}

extern "C" void glTranslatef(GLfloat a, GLfloat b, GLfloat c)
{
    static auto real = next<void (*)(GLfloat a, GLfloat b, GLfloat c)>("glTranslatef");
    counts[0]++;
    counts[6]++;
    real(a, b, c);
}

extern "C" void glRotatef(GLfloat a, GLfloat b, GLfloat c, GLfloat d)
{
    static auto real = next<void (*)(GLfloat a, GLfloat b, GLfloat c, GLfloat d)>("glRotatef");
    counts[0]++;
    counts[6]++;
    real(a, b, c, d);
}

extern "C" void glScalef(GLfloat a, GLfloat b, GLfloat c)
{
    static auto real = next<void (*)(GLfloat a, GLfloat b, GLfloat c)>("glScalef");
    counts[0]++;
    counts[6]++;
    real(a, b, c);
}

extern "C" GLboolean glIsEnabled(GLenum a)
{
    static auto real = next<GLboolean (*)(GLenum a)>("glIsEnabled");
    counts[0]++;
    // A query changes no state, so it adds to the total alone, and the caller gets the driver's
    // answer unchanged.
    return real(a);
}

extern "C" void glGetFloatv(GLenum a, GLfloat *b)
{
    static auto real = next<void (*)(GLenum a, GLfloat *b)>("glGetFloatv");
    counts[0]++;
    real(a, b);
}

extern "C" void glClear(GLbitfield a)
{
    static auto real = next<void (*)(GLbitfield a)>("glClear");
    // A clear adds one call whether the mask names one buffer or several.
    counts[0]++;
    real(a);
}
