// Full-screen passes: one triangle covering the target, uv 0..1 over the visible part.
layout(location = 0) in vec3 a_position;  // clip-space x, y
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

out vec2 v_uv;

void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
