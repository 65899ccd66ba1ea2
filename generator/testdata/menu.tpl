<COMPONENT CLASS="TMenu"><span>menu</span></COMPONENT>
