<COMPONENT CLASS="TCart"><span>cart</span></COMPONENT>
