#version 330 core
// An opaque layer at full opacity, drawn without blending: its texels replace the frame's
// pixels, as P1 gives them, by a program with nothing to do but read the texel (the software
// driver runs it for every pixel of the frame).
uniform sampler2D InTex;
in vec2 texcoord;
out vec4 colour;
void main()
{
    colour = vec4(texture(InTex, texcoord).rgb, 1.0);
}
