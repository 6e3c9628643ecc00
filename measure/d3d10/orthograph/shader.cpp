/*
 * Builds two GL programs around one compiled vertex stage and hands them a layer's uniforms. Load
 * creates the programs and looks up their uniform locations; SetCamera merely stores a matrix,
 * which reaches GL with the next Apply or ApplyCopy. Those two leave their program bound and
 * texture unit 0 active, and a following Texture call relies on both. Release has to run before
 * destruction, with the context current.
 */
#include "measure/d3d10/orthograph/shader.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <functional>

namespace zel::d3d10::orthograph {

namespace {

// texcoord has to match an output of the vertex stage read from the file. If it does not, the copy
// fails to link, Load still succeeds and ApplyCopy falls back to the pass.
const char* const kCopyFragment = R"(#version 330 core
uniform sampler2D InTex;
in vec2 texcoord;
out vec4 colour;
void main()
{
    colour = texture(InTex, texcoord);
}
)";

// The pass's vertex stage with a fragment stage that add gives the program, the vertex inputs
// bound, linked; null, with the compiler's text in log, where the stage does not build or the
// two do not link.
QOpenGLShaderProgram* Linked(QOpenGLShader& vertex, const std::function<bool(QOpenGLShaderProgram&)>& add,
                             QString& log)
{
    auto* program = new QOpenGLShaderProgram;
    bool ok = program->addShader(&vertex) && add(*program);
    if (ok) {
        // Attribute locations take effect at link time, so they are set before it; vertex4 lays
        // out its vertex array with the same two constants.
        program->bindAttributeLocation("POSITION_IN", shader::kPosition);
        program->bindAttributeLocation("TEXCOORD0_IN", shader::kTexcoord);
        ok = program->link();
    }
    if (ok)
        return program;
    // The log goes with the program, so it is taken out first. The vertex stage belongs to the
    // caller and outlives this delete.
    log = program->log();
    delete program;
    return nullptr;
}

}  // namespace

shader::~shader() { Q_ASSERT(mProgram == nullptr && mCopy == nullptr); }

bool shader::Load(const QString& folder)
{
    Release();
    const QString base = folder + QStringLiteral("SimpleRender.P1");
    // One vertex stage serves both programs; the pass keeps it.
    auto* vertex = new QOpenGLShader(QOpenGLShader::Vertex);
    QString log;
    QOpenGLShaderProgram* program = nullptr;
    if (vertex->compileSourceFile(base + QStringLiteral(".vert")))
        program = Linked(
            *vertex,
            [&](QOpenGLShaderProgram& p) {
                return p.addShaderFromSourceFile(QOpenGLShader::Fragment, base + QStringLiteral(".frag"));
            },
            log);
    else
        log = vertex->log();
    if (!program) {
        delete vertex;
        // A file that cannot be opened leaves no compiler text, so the message then names the path
        // instead.
        mError = log.isEmpty() ? QStringLiteral("cannot read ") + base + QStringLiteral(".vert/.frag") : log;
        return false;
    }
    // From here the vertex stage is deleted along with mProgram.
    vertex->setParent(program);
    mProgram = program;
    mWorldAt = program->uniformLocation("World");
    mLocalAt = program->uniformLocation("Local");
    mTextureAt = program->uniformLocation("InTex");
    mAlphaAt = program->uniformLocation("Alpha");
    mPremultipliedAt = program->uniformLocation("Premultiplied");
    mError.clear();
    // Without the copy every layer takes the pass, which draws the same.
    mCopy = Linked(
        *vertex, [](QOpenGLShaderProgram& p) { return p.addShaderFromSourceCode(QOpenGLShader::Fragment, kCopyFragment); },
        log);
    if (mCopy) {
        mCopyWorldAt = mCopy->uniformLocation("World");
        mCopyLocalAt = mCopy->uniformLocation("Local");
        mCopyTextureAt = mCopy->uniformLocation("InTex");
    }
    return true;
}

void shader::Release()
{
    delete mProgram;
    mProgram = nullptr;
    delete mCopy;
    mCopy = nullptr;
}

// A window without area gets the identity matrix. For 800 x 600 the point (200, 150) lands at
// (0.5, 0.5) in clip space.
QMatrix4x4 shader::Camera(int width, int height)
{
    QMatrix4x4 m;
    if (width > 0 && height > 0)
        m.ortho(-width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, -1.0f, 1.0f);
    return m;
}

void shader::Apply(const QMatrix4x4& local, float alpha, unsigned int texture, bool premultiplied)
{
    if (!mProgram)
        return;
    mProgram->bind();
    mProgram->setUniformValue(mAlphaAt, alpha);
    mProgram->setUniformValue(mPremultipliedAt, premultiplied ? 1 : 0);
    _Bind(*mProgram, mWorldAt, mLocalAt, mTextureAt, local, texture);
}

void shader::ApplyCopy(const QMatrix4x4& local, unsigned int texture)
{
    if (!mCopy) {
        Apply(local, 1.0f, texture, false);
        return;
    }
    mCopy->bind();
    _Bind(*mCopy, mCopyWorldAt, mCopyLocalAt, mCopyTextureAt, local, texture);
}

void shader::_Bind(QOpenGLShaderProgram& program, int worldAt, int localAt, int textureAt, const QMatrix4x4& local,
                   unsigned int texture)
{
    program.setUniformValue(worldAt, mWorld);
    program.setUniformValue(localAt, local);
    program.setUniformValue(textureAt, 0);
    // Texture binds to whichever unit is active, so unit 0, the one the sampler was just given, is
    // selected first.
    QOpenGLContext::currentContext()->functions()->glActiveTexture(GL_TEXTURE0);
    Texture(texture);
}

void shader::Texture(unsigned int texture)
{
    QOpenGLContext::currentContext()->functions()->glBindTexture(GL_TEXTURE_2D, texture);
}

}  // namespace zel::d3d10::orthograph
