// Vertex colour times material colour and texture, faded into the fog like lit meshes.
in vec3 v_worldPosition;
in vec2 v_uv;
in vec4 v_color;

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 u_cameraPosition;
uniform vec3 u_fogColor;
uniform float u_fogStart;
uniform float u_fogEnd;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 colour = v_color * _Color * texture(_MainTex, v_uv);
    float distanceToCamera = length(v_worldPosition - u_cameraPosition);
    float fog = clamp((distanceToCamera - u_fogStart) / max(u_fogEnd - u_fogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(colour.rgb, u_fogColor, fog), colour.a);
}
