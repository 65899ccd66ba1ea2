<COMPONENT CLASS="TStar"><span>star</span></COMPONENT>
